#pragma once

// The export lists kept in XML files.
#include "infra/TExcelPersistList.h"
