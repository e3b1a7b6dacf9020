// Runs dashvane-board as a child process on a free loopback port, with its key in a
// private file, for the tests that drive it with the game's client.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

struct BoardProcess {
    pid_t pid = -1;
    int port = 0;

    // Starts the service on db (a SQLite file or a PostgreSQL URI) with its key file in
    // dir; false when it did not come up.
    bool start(const std::string& dir, const std::string& db, const std::string& key,
               const std::vector<std::string>& extra = {}) {
        const std::string key_file = dir + "board.key";
        {
            std::ofstream f(key_file, std::ios::trunc);
            f << key << "\n";
        }
        chmod(key_file.c_str(), 0600);
        std::vector<std::string> args = {DV_BOARD_BIN, "--port", "0", "--db", db, "--key-file", key_file};
        args.insert(args.end(), extra.begin(), extra.end());
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            // The loosest umask: every file the service makes shows the mode it gives it.
            umask(0);
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        // The service prints the port it took once it listens.
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        const size_t colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) return false;
        port = std::atoi(line.c_str() + colon + 1);
        return port > 0;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/board"; }
    // Ends the service: SIGTERM lets it finish, SIGKILL cuts it off wherever it is.
    void stop(int sig = SIGTERM) {
        if (pid <= 0) return;
        kill(pid, sig);
        int st = 0;
        waitpid(pid, &st, 0);
        pid = -1;
    }
    ~BoardProcess() { stop(SIGKILL); }
};

// dashvane-board --check on the database: its integrity line and the number of runs.
inline std::string board_check(const std::string& db) {
    const std::string cmd = std::string(DV_BOARD_BIN) + " --db '" + db + "' --check";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}
