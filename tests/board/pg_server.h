// A PostgreSQL server of its own for a test or a benchmark: initdb into a fresh folder,
// started on a free loopback port, stopped and removed at the end. PostgreSQL refuses
// to run as root, so under root it runs as the postgres user, which owns the folder.
#pragma once
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef DV_PG_BIN
#define DV_PG_BIN "/usr/lib/postgresql/15/bin"
#endif

class PgServer {
public:
    PgServer() = default;
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;
    ~PgServer() { stop(); }

    // Starts the server; false and why in err. extra: more "-c name=value" settings.
    bool start(std::string& err, const std::string& extra = "") {
        char tmpl[] = "/tmp/dv_pg_XXXXXX";
        if (!mkdtemp(tmpl)) return err = "no temporary folder", false;
        dir_ = tmpl;
        as_ = "";
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("postgres");
            if (!pw) return err = "running as root and there is no postgres user", false;
            if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return err = "cannot hand the folder over", false;
            as_ = "runuser -u postgres -- ";
        }
        port_ = free_port();
        if (port_ <= 0) return err = "no free port", false;
        const std::string bin = DV_PG_BIN;
        if (!sh(as_ + bin + "/initdb -D " + dir_ + "/data -A trust -U board -N -E UTF8 --locale=C > " + dir_ +
                "/initdb.log 2>&1"))
            return err = "initdb failed: " + read(dir_ + "/initdb.log"), false;
        if (!sh(as_ + bin + "/pg_ctl -D " + dir_ + "/data -w -t 30 -o \"-p " + std::to_string(port_) + " -k " + dir_ +
                " -c listen_addresses=127.0.0.1 -c max_connections=300 " + extra + "\" -l " + dir_ +
                "/server.log start > /dev/null 2>&1"))
            return err = "the server did not start: " + read(dir_ + "/server.log"), false;
        running_ = true;
        return true;
    }
    // A new empty database on the server; its connection URI, or "" when it failed.
    std::string create(const std::string& name) {
        if (!sh(std::string(DV_PG_BIN) + "/createdb -h 127.0.0.1 -p " + std::to_string(port_) + " -U board " + name))
            return "";
        return uri(name);
    }
    std::string uri(const std::string& name) const {
        return "postgresql://board@127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    int port() const { return port_; }
    void stop() {
        if (running_) sh(as_ + DV_PG_BIN + "/pg_ctl -D " + dir_ + "/data -m fast -w stop > /dev/null 2>&1");
        running_ = false;
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
            dir_.clear();
        }
    }

private:
    static bool sh(const std::string& cmd) {
        const int st = std::system(cmd.c_str());
        return st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }
    static std::string read(const std::string& path) {
        std::string out;
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() < 4000) out.append(buf, n);
            std::fclose(f);
        }
        return out;
    }
    // A port no one listens on now; the kernel hands out ephemeral ports in turn, so it
    // is not given again at once.
    static int free_port() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = -1;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        close(s);
        return port;
    }

    std::string dir_, as_;
    int port_ = 0;
    bool running_ = false;
};
