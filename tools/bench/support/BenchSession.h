#pragma once

#include "app/AppServices.h"
#include "app/ProgramConnections.h"

#include <memory>

// The program's services and data module for a benchmark, on the program directory prepared
// before (PrepareBenchProgramDir); the services are withdrawn again at the end.
class BenchSession {
public:
    BenchSession() {
        services = &m_api;
        m_dataModule = std::make_unique<ProgramConnections>();
    }
    ~BenchSession() {
        m_dataModule.reset();
        services = nullptr;
    }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Reads the settings and prepares the connections; false when the program could not start.
    bool Open() { return m_dataModule->DataModuleCreate(); }

private:
    AppServices m_api;
    std::unique_ptr<ProgramConnections> m_dataModule;
};
