/* The command that people and schedulers run, leitor-ensaios: it holds the stop signals (SIGINT,
 * SIGTERM) and SIGHUP from its first instruction and starts the program proper,
 * Lib/leitor-ensaios-programa of the same program directory, in its place. The held signals
 * stay held across the start (the signal mask survives execve), so a signal that comes while the
 * program still loads its libraries waits for the program's own handling instead of ending it.
 * Plain C on the C library alone: nothing is loaded before the signals are held. */

#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kProgram[] = "Lib/leitor-ensaios-programa";

/* The program directory: where this command's file really is (a symbolic link to it, such as
 * /usr/bin/leitor-ensaios, is followed); its length, or 0 when it cannot be told. */
static size_t programDirectory(char* dir, size_t size, const char* argv0) {
    ssize_t length = readlink("/proc/self/exe", dir, size - 1);
    if (length <= 0) {
        if (argv0 == NULL || strchr(argv0, '/') == NULL || realpath(argv0, dir) == NULL) {
            return 0;
        }
        length = (ssize_t)strlen(dir);
    }
    dir[length] = '\0';
    char* slash = strrchr(dir, '/');
    if (slash == NULL) {
        return 0;
    }
    slash[1] = '\0';
    return (size_t)(slash + 1 - dir);
}

int main(int argc, char** argv) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, NULL);
    (void)argc;

    char program[PATH_MAX];
    const size_t length = programDirectory(program, sizeof program, argv[0]);
    if (length == 0 || length + sizeof kProgram > sizeof program) {
        fprintf(stderr, "Não foi possível localizar o diretório do programa leitor-ensaios.\n");
        return 127;
    }
    memcpy(program + length, kProgram, sizeof kProgram);
    execv(program, argv);
    const int error = errno;
    fprintf(stderr, "Não foi possível iniciar o programa %s: %s\n", program,
            error == ENOENT   ? "o arquivo não existe; instale o programa de novo."
            : error == EACCES ? "o arquivo não pode ser executado (permissão negada)."
                              : strerror(error));
    return 127;
}
