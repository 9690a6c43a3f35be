#pragma once

// The spreadsheet export: columns, column lists and the export itself.
#include "infra/TExcelColumn.h"
#include "infra/TExcelColumnEnumerator.h"
#include "infra/TExcelColumnList.h"
#include "infra/TExcelExport.h"
