// Files: the INI facility on SimpleIni, whole-file reads, safe writes, listings, path parts.
#include "platform/files.h"
#include "platform/numbers.h"

// No character conversion: the INI holds UTF-8 (or whatever the player typed) as bytes.
// Debian's header hides the template bodies behind SI_IMPLEMENTATION; compiling them here
// keeps the build free of the shared library and its ICU dependency.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_save_dir;  // cached preference folder or the override; "" = not looked up yet

// A save file is a few kilobytes; anything this big is not one of ours.
constexpr size_t ini_max_bytes = 16u << 20;

// mkdir -p, mode 0700 as SDL does for its preference folder.
bool make_dirs(const std::string& dir) {
    std::string part;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!part.empty() && part != "/") {
                if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < dir.size()) part += dir[i];
    }
    struct stat st{};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string with_slash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* res = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir)
        return res->pw_dir;
    return "";
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the UTF-8 character starting at s[i], so '?' stands for one character.
size_t utf8_len(const std::string& s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// '*' any run, '?' one character; ASCII letters match either case. Backtracks only to
// the last '*', so it runs in time proportional to name x pattern at worst.
bool wildcard_match(const std::string& name, const std::string& pat) {
    size_t n = 0, p = 0;
    size_t star_p = std::string::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star_p = p++;
            star_n = n;
        } else if (p < pat.size() && pat[p] == '?') {
            ++p;
            n += utf8_len(name, n);
        } else if (p < pat.size() && lower_ascii(pat[p]) == lower_ascii(name[n])) {
            ++p;
            ++n;
        } else if (star_p != std::string::npos) {
            p = star_p + 1;
            star_n += utf8_len(name, star_n);
            n = star_n;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

// Bytes that never appear in a text file we wrote: NUL and the C0 controls other than
// tab and line ends. Their presence means the file was overwritten by something else.
bool is_garbage_byte(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

bool looks_binary(const std::vector<uint8_t>& data) {
    return std::any_of(data.begin(), data.end(), is_garbage_byte);
}

std::string format_real(double v) { return real_format(v); }

bool parse_real(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == ' ') return false;
    return real_parse(s, out);
}

// Control characters would make the file look broken on the next start (or split a line),
// so they are dropped from texts; tabs and line breaks are kept and stored multi-line.
std::string clean_text(const std::string& v) {
    std::string out;
    out.reserve(v.size());
    for (char c : v) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u == '\n' || u == '\t' || !is_garbage_byte(u)) {
            if (u != '\r') out += c;
        }
    }
    return out;
}

struct IniFile {
    std::unique_ptr<CSimpleIniA> ini;  // null while no file is open
    std::string path;
    bool dirty = false;
};
IniFile g_ini;

std::unique_ptr<CSimpleIniA> make_ini() {
    auto ini = std::make_unique<CSimpleIniA>(false, false, true);
    ini->SetSpaces(false);
    return ini;
}

void ini_set(const std::string& section, const std::string& key, const std::string& text) {
    if (!g_ini.ini) return;
    const char* old = g_ini.ini->GetValue(section.c_str(), key.c_str(), nullptr);
    if (old && text == old) return;
    if (g_ini.ini->SetValue(section.c_str(), key.c_str(), text.c_str()) >= 0) g_ini.dirty = true;
}

}  // namespace

// The folder SDL's preference path names on this system: $XDG_DATA_HOME (else
// ~/.local/share) and then the maker and the game, so both backends agree on it.
std::string save_dir() {
    if (!g_save_dir.empty()) return g_save_dir;
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = with_slash(x);
    else if (std::string home = home_dir(); !home.empty()) base = with_slash(home) + ".local/share/";
    std::string dir = base.empty() ? std::string("./") : base + "KRELLO/Dashvane/";
    if (!make_dirs(dir)) std::fprintf(stderr, "files: cannot create %s\n", dir.c_str());
    g_save_dir = dir;
    return g_save_dir;
}

// An empty dir drops the override; the next save_dir() looks the folder up again. The
// folder is made as the looked-up one is, so the first write has somewhere to go.
void save_dir_override(const std::string& dir) {
    g_save_dir = with_slash(dir);
    if (!g_save_dir.empty() && !make_dirs(g_save_dir))
        std::fprintf(stderr, "files: cannot create %s\n", g_save_dir.c_str());
}

bool dir_make(const std::string& dir) { return !dir.empty() && make_dirs(dir); }

bool file_exists(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool file_dir_exists(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_read_all(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    close(fd);
    return true;
}

bool file_write_atomic(const std::string& path, const std::string& text, unsigned mode) {
    if (path.empty() || path.back() == '/') return false;
    const std::string tmp = path + ".tmp";
    // A temporary file left by a killed write may have a wider mode: start it afresh.
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd < 0) return false;
    struct stat old{};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & mode & 07777);
    bool ok = write_all(fd, text) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk, or a crash could bring back the old file.
    std::string dir = path_dir(path);
    int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool file_append_text(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, text);
    ok = (close(fd) == 0) && ok;
    return ok;
}

std::vector<std::string> file_list(const std::string& dir, const std::string& wildcard) {
    std::vector<std::string> names;
    if (dir.empty()) return names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    const int dfd = dirfd(d);
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || !wildcard_match(name, wildcard)) continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st{};
            regular = fstatat(dfd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) names.push_back(name);
    }
    closedir(d);
    // Case-insensitive order (the way a player reads a folder), bytes break ties.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            char x = lower_ascii(a[i]), y = lower_ascii(b[i]);
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    return names;
}

std::string path_dir(const std::string& path) {
    size_t p = path.rfind('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string path_name(const std::string& path) {
    size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// From the last dot of the name; a name that only starts with a dot (".config") has none.
std::string path_ext(const std::string& path) {
    const std::string name = path_name(path);
    size_t p = name.rfind('.');
    if (p == std::string::npos || p == 0) return "";
    std::string ext = name.substr(p);
    for (char& c : ext) c = lower_ascii(c);
    return ext;
}

std::string path_join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    const bool dir_slash = dir.back() == '/';
    const bool name_slash = name.front() == '/';
    if (dir_slash && name_slash) return dir + name.substr(1);
    if (dir_slash || name_slash) return dir + name;
    return dir + "/" + name;
}

bool ini_open(const std::string& path) {
    if (g_ini.ini) ini_close();
    if (path.empty()) return false;

    struct stat st{};
    std::vector<uint8_t> data;
    if (std::string queued; file_write_pending(path, queued)) {
        // What the disk holds is older than what the game last wrote.
        data.assign(queued.begin(), queued.end());
    } else if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            std::fprintf(stderr, "ini: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
    } else if (!S_ISREG(st.st_mode) || !file_read_all(path, data)) {
        // Opening this one empty would overwrite a file we could not read.
        std::fprintf(stderr, "ini: cannot read %s\n", path.c_str());
        return false;
    }

    auto ini = make_ini();
    bool broken = data.size() > ini_max_bytes || looks_binary(data);
    if (!broken && !data.empty() &&
        ini->LoadData(reinterpret_cast<const char*>(data.data()), data.size()) < 0)
        broken = true;
    if (broken) {
        // Keep it for the player to look at; the game goes on with defaults.
        const std::string aside = path + ".broken";
        if (rename(path.c_str(), aside.c_str()) != 0) {
            std::fprintf(stderr, "ini: %s cannot be parsed and cannot be moved aside: %s\n",
                         path.c_str(), std::strerror(errno));
            return false;
        }
        std::fprintf(stderr, "ini: %s cannot be parsed; kept as %s, starting with defaults\n",
                     path.c_str(), aside.c_str());
        ini = make_ini();
    }
    g_ini.ini = std::move(ini);
    g_ini.path = path;
    g_ini.dirty = false;
    return true;
}

bool ini_is_open() { return g_ini.ini != nullptr; }

double ini_read_real(const std::string& section, const std::string& key, double def) {
    if (!g_ini.ini) return def;
    const char* v = g_ini.ini->GetValue(section.c_str(), key.c_str(), nullptr);
    double out = def;
    if (!v || !parse_real(v, out)) return def;
    return out;
}

double ini_peek_real(const std::string& path, const std::string& section, const std::string& key, double def) {
    std::vector<uint8_t> data;
    if (std::string queued; file_write_pending(path, queued)) data.assign(queued.begin(), queued.end());
    else if (!file_read_all(path, data)) return def;
    if (data.empty() || data.size() > ini_max_bytes || looks_binary(data)) return def;
    auto ini = make_ini();
    if (ini->LoadData(reinterpret_cast<const char*>(data.data()), data.size()) < 0) return def;
    const char* v = ini->GetValue(section.c_str(), key.c_str(), nullptr);
    double out = def;
    if (!v || !parse_real(v, out)) return def;
    return out;
}

std::string ini_read_string(const std::string& section, const std::string& key, const std::string& def) {
    if (!g_ini.ini) return def;
    const char* v = g_ini.ini->GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

bool ini_key_exists(const std::string& section, const std::string& key) {
    return g_ini.ini && g_ini.ini->GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

// A number already there in another spelling ("1.0" for 1) counts as unchanged, so a
// hand-edited file is not rewritten for nothing.
void ini_write_real(const std::string& section, const std::string& key, double v) {
    if (!g_ini.ini) return;
    const char* old = g_ini.ini->GetValue(section.c_str(), key.c_str(), nullptr);
    double was = 0;
    if (old && parse_real(old, was) && was == v && std::signbit(was) == std::signbit(v)) return;
    ini_set(section, key, format_real(v));
}

void ini_write_string(const std::string& section, const std::string& key, const std::string& v) {
    ini_set(section, key, clean_text(v));
}

namespace {
bool ini_finish(bool later) {
    if (!g_ini.ini) return false;
    bool ok = true;
    if (g_ini.dirty) {
        std::string text;
        ok = g_ini.ini->Save(text, false) >= 0;
        if (ok && later) file_write_later(g_ini.path, text, 0600);
        else if (ok) ok = file_write_atomic(g_ini.path, text, 0600);
        if (!ok) std::fprintf(stderr, "ini: writing %s failed\n", g_ini.path.c_str());
    }
    g_ini = IniFile{};
    return ok;
}
}  // namespace

bool ini_close() { return ini_finish(false); }
bool ini_close_later() { return ini_finish(true); }
