#pragma once

#include "app/uAPI.h"
#include "app/uDM.h"

#include <memory>

// The program's services and data module for a benchmark, on the program directory prepared
// before (PrepareBenchProgramDir); the services are withdrawn again at the end.
class BenchSession {
public:
    BenchSession() {
        Api = &m_api;
        m_dataModule = std::make_unique<Tdm>();
    }
    ~BenchSession() {
        m_dataModule.reset();
        Api = nullptr;
    }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Reads the settings and prepares the connections; false when the program could not start.
    bool Open() { return m_dataModule->DataModuleCreate(); }

private:
    TAPI m_api;
    std::unique_ptr<Tdm> m_dataModule;
};
