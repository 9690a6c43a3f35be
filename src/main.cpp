#include "start/uCommandLine.h"

int main(int argc, char** argv) {
    return TCommandLine::Run(argc, argv);
}
