// Tests of the INI facility, safe writes, folder listings and path parts.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "test_folder.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A fresh folder per test, removed afterwards; no INI is left open.
class FilesTest : public ::testing::Test {
protected:
    // Must stay above dir: members are set up in the order of their declaration, and dir takes its
    // path from this folder. The path ends in a slash, so the tests add file names to it directly.
    TestFolder folder{"files"};
    const std::string dir = folder.path();
    // A failed assert leaves a test early, perhaps with its INI open. Closing it here comes before
    // the members are destroyed, while the folder still exists.
    void TearDown() override {
        if (ini_is_open()) ini_close();
    }
    // The result is the path of the file, so that a call can stand directly in ini_open.
    std::string put(const std::string& name, const std::string& bytes) { return put_file(dir + name, bytes); }
};

TEST_F(FilesTest, IniRealsReadBackAsWritten) {
    // Several of these need all 17 digits, such as 0.1 + 0.2 and 3.0000000000000004. They are
    // compared without a tolerance, so writing a fixed number of decimals would fail.
    std::vector<double> values = {0, 1, -1, 3, 5, 12000, 2200, 1400, 1750, 0.5, 1.7, 123456.75,
                                  86399.99, 1e-9, 0.1 + 0.2, 3.0000000000000004, 2147483647.0,
                                  -4711, 1e21, 59.983333333333334};
    double vol = 0;
    // Adding up gives 0.7999999999999999 after eight steps, while 8 / 10.0 is 0.8. These are two
    // different values, and each must come back as itself.
    for (int i = 0; i <= 10; ++i, vol += 0.1) {  // volumes stepped by the menus, drift included
        values.push_back(vol);
        values.push_back(i / 10.0);
    }
    const std::string path = dir + "r.ini";
    ASSERT_TRUE(ini_open(path));
    for (size_t i = 0; i < values.size(); ++i) ini_write_real("stats", "v" + std::to_string(i), values[i]);
    ASSERT_TRUE(ini_close());

    // Opened again so that the values come from the file and not from what the first session held
    // in memory.
    ASSERT_TRUE(ini_open(path));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini_read_real("stats", "v" + std::to_string(i), -777), values[i]) << "value " << values[i];
    ini_close();
    // Whole numbers get no decimal point. The line break in the searched text makes sure that
    // nothing follows the 0 or the 0.8.
    EXPECT_NE(slurp(path).find("v0=0\n"), std::string::npos);
    EXPECT_NE(slurp(path).find("=0.8\n"), std::string::npos) << "short form for tenths";
}

TEST_F(FilesTest, IniReadsHandWrittenNumbers) {
    // The whole text must be a decimal number with a point, apart from blanks or tabs around it.
    // "12abc" and "1 2" give the default -9 and not their leading number, and nan, inf and hex are
    // refused although strtod would take them.
    struct Case { const char* text; double want; } cases[] = {
        {"1", 1}, {"1.0", 1}, {" 2.5 ", 2.5}, {"\t-0.5", -0.5}, {"+3", 3}, {"1e3", 1000}, {".25", 0.25},
        {"abc", -9}, {"", -9}, {"12abc", -9}, {"0,8", -9}, {"nan", -9}, {"inf", -9}, {"- 1", -9},
        {"++1", -9}, {"0x10", -9}, {"1 2", -9},
    };
    std::string text = "[n]\n";
    for (size_t i = 0; i < std::size(cases); ++i) text += "k" + std::to_string(i) + "=" + cases[i].text + "\n";
    ASSERT_TRUE(ini_open(put("n.ini", text)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini_read_real("n", "k" + std::to_string(i), -9), cases[i].want) << "'" << cases[i].text << "'";
    // A missing key and a missing section both give the caller's default.
    EXPECT_EQ(ini_read_real("n", "missing", 42), 42);
    EXPECT_EQ(ini_read_real("nosection", "k0", 42), 42);
}

TEST_F(FilesTest, IniTextsReadBackAsWritten) {
    // Many of these mean something in INI syntax: brackets, semicolon, hash, equals sign, quotes
    // and line break. Blanks at either end would be lost if the reader trimmed them.
    const std::string texts[] = {
        "", "plain", "NO NAME", "  leading and trailing  ", "\ttab", "ümlaut ß é", "a=b=c",
        "[not a section]", "semi;colon", "#hash", "http://example.org/x?a=1&b=2#top", "\"quoted\"",
        "two\nlines", "/home/jörg/Musik/", "key = spaced",
    };
    const std::string path = dir + "t.ini";
    ASSERT_TRUE(ini_open(path));
    for (size_t i = 0; i < std::size(texts); ++i) ini_write_string("profile", "t" + std::to_string(i), texts[i]);
    ini_write_real("profile", "after", 7);
    ASSERT_TRUE(ini_close());

    ASSERT_TRUE(ini_open(path));
    // DEF is none of the texts, so the empty one read back can be told apart from a key that is
    // missing.
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(ini_read_string("profile", "t" + std::to_string(i), "DEF"), texts[i]);
    EXPECT_TRUE(ini_key_exists("profile", "t0")) << "an empty text is still a key";
    EXPECT_EQ(ini_read_real("profile", "after", 0), 7) << "no text may swallow the next key";
    EXPECT_EQ(ini_read_string("profile", "nope", "DEF"), "DEF");
}

// A control character typed into a name must not make the next start think the file is broken.
TEST_F(FilesTest, IniControlCharactersDoNotBreakTheFile) {
    const std::string path = dir + "c.ini";
    ASSERT_TRUE(ini_open(path));
    // The literal is split because \x takes every hex digit that follows: written in one piece,
    // \x01B would be the single character 0x1B.
    ini_write_string("profile", "name", std::string("A\x01" "B\x1b" "C\rD") + '\x7f');
    ini_write_real("stats", "races", 12);
    ASSERT_TRUE(ini_close());
    ASSERT_TRUE(ini_open(path));
    // The control characters, 0x7F among them, are dropped without a substitute, and the letters
    // close up.
    EXPECT_EQ(ini_read_string("profile", "name", ""), "ABCD");
    EXPECT_EQ(ini_read_real("stats", "races", 0), 12);
    EXPECT_FALSE(fs::exists(path + ".broken"));
}

TEST_F(FilesTest, IniKeepsWhatTheGameDoesNotKnow) {
    const std::string path = put("k.ini",
        "; written by hand\n"
        "[goals]\ng2=1\nc0g0=0\n"
        "[mods]\ncolour=teal\nlevel = 3\n"
        "[online]\nurl=http://scores.example/\nkey=s3cr3t\n");
    ASSERT_TRUE(ini_open(path));
    EXPECT_EQ(ini_read_real("goals", "g2", 0), 1);
    EXPECT_EQ(ini_read_real("GOALS", "G2", 0), 1) << "names match whatever their case";
    // One key is new to its section and the next one already exists with the value 0, so both
    // adding and replacing are covered.
    ini_write_real("goals", "c0g2", 1);
    ini_write_real("goals", "c0g0", 1);
    ASSERT_TRUE(ini_close());

    // Read back from the rewritten file: the sections that were not touched must have come through
    // with their values, and the comment line too.
    ASSERT_TRUE(ini_open(path));
    EXPECT_EQ(ini_read_real("goals", "g2", 0), 1);
    EXPECT_EQ(ini_read_real("goals", "c0g2", 0), 1);
    EXPECT_EQ(ini_read_real("goals", "c0g0", 0), 1);
    EXPECT_EQ(ini_read_string("mods", "colour", ""), "teal");
    EXPECT_EQ(ini_read_real("mods", "level", 0), 3);
    EXPECT_EQ(ini_read_string("online", "url", ""), "http://scores.example/");
    EXPECT_EQ(ini_read_string("online", "key", ""), "s3cr3t");
    ini_close();
    EXPECT_NE(slurp(path).find("; written by hand"), std::string::npos);
}

TEST_F(FilesTest, IniMissingFileOpensEmptyAndWritesOnlyWhenChanged) {
    const std::string path = dir + "new.ini";
    // A missing file is no error: it opens as an empty INI, and reads give their defaults.
    ASSERT_TRUE(ini_open(path));
    EXPECT_TRUE(ini_is_open());
    EXPECT_FALSE(ini_key_exists("options", "cup"));
    EXPECT_EQ(ini_read_real("options", "volmusic", 0.8), 0.8);
    // Closing reports success although it writes nothing, as there was nothing to save.
    EXPECT_TRUE(ini_close());
    EXPECT_FALSE(ini_is_open());
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";

    ASSERT_TRUE(ini_open(path));
    ini_write_real("options", "cup", 2);
    ASSERT_TRUE(ini_close());
    ASSERT_TRUE(fs::exists(path));

    // Rewriting the same values leaves even a hand-formatted file byte for byte.
    const std::string hand = "[options]\ncup = 2\nlang=  1.0\n[profile]\nname=  Ann  \n";
    put("new.ini", hand);
    ASSERT_TRUE(ini_open(path));
    ini_write_real("options", "cup", 2);
    // The file says 1.0, which reads as 1 and would be written as 1. The values have to be
    // compared, not the texts, or this line would count as a change and the file would be
    // rewritten.
    ini_write_real("options", "lang", ini_read_real("options", "lang", -1));
    ASSERT_TRUE(ini_close());
    EXPECT_EQ(slurp(path), hand);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(FilesTest, IniBrokenFileIsKeptAsideAndDefaultsResult) {
    // The s suffix keeps the zero bytes, at which a plain C string would end. The samples are a
    // good start with junk behind it, a binary file, and control characters inside a value.
    const std::string garbage[] = {
        "[options]\ncup=3\n\0\0\0junk"s,
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02"s,
        "[stats]\nraces=4\x03\x04\x05\n"s,
    };
    const std::string path = dir + "brimrun.ini";
    // A broken file kept from earlier must not stop the new one from being put aside under the
    // same name.
    put("brimrun.ini.broken", "an older broken one");
    for (const std::string& g : garbage) {
        put("brimrun.ini", g);
        // Only the opening is captured, and it must print exactly one line, which names the file
        // kept aside.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ini_open(path));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(".broken"), std::string::npos) << err;
        // The first sample does contain a readable cup=3, yet the result is the default 0: nothing
        // is taken over from a file that counts as broken.
        EXPECT_EQ(ini_read_real("options", "cup", 0), 0);
        EXPECT_EQ(ini_read_real("stats", "races", 0), 0);
        // The broken file is moved, not copied, so its old name is free for a fresh INI.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(slurp(path + ".broken"), g) << "the newest broken file replaces the older one";
        ini_write_real("options", "cup", 1);
        ASSERT_TRUE(ini_close());
        ASSERT_TRUE(ini_open(path));
        EXPECT_EQ(ini_read_real("options", "cup", 0), 1) << "the fresh file is healthy";
        ini_close();
    }
}

TEST_F(FilesTest, IniUnreadableFileIsNotOpened) {
    // A folder under the INI's name exists but cannot be read as a file. Unlike a missing file it
    // must not open as an empty INI.
    fs::create_directory(dir + "dir.ini");
    EXPECT_FALSE(ini_open(dir + "dir.ini"));
    EXPECT_FALSE(ini_is_open());
    // With no INI open, reads give their default, writes do nothing, and closing reports failure.
    EXPECT_EQ(ini_read_real("a", "b", 5), 5);
    ini_write_real("a", "b", 1);  // ignored, nothing is open
    EXPECT_FALSE(ini_close());
}

// Every way the write can fail must leave the old file as it was, with no temporary behind.
TEST_F(FilesTest, FailedAtomicWriteKeepsOldContent) {
    enum class Block { readonly_dir, tmp_is_dir, missing_dir, file_size_limit };
    struct Case { Block block; const char* name; } cases[] = {
        {Block::readonly_dir, "read-only folder"},
        {Block::tmp_is_dir, "temporary name taken by a folder"},
        {Block::missing_dir, "folder missing"},
        {Block::file_size_limit, "disk full"},
    };
    // Far above the 4096 bytes allowed in the file size case, so the write is sure to hit the
    // limit.
    const std::string big(256 * 1024, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.block == Block::readonly_dir && geteuid() == 0) continue;  // root writes anywhere
        const std::string sub = dir + "s/";
        std::error_code ec;
        // Makes the folder writable again so that it can be removed. On the first pass it does not
        // exist yet, and passing ec keeps that from being thrown as an error.
        fs::permissions(sub, fs::perms::owner_all, ec);
        fs::remove_all(sub, ec);
        fs::create_directory(sub);
        std::string path = sub + "brimrun.ini";
        { std::ofstream(path) << "[options]\ncup=1\n"; }
        rlimit old_lim{};
        getrlimit(RLIMIT_FSIZE, &old_lim);
        // A write beyond the size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write return an error instead, much as a full disk would.
        auto old_sig = std::signal(SIGXFSZ, SIG_IGN);
        switch (c.block) {
        case Block::readonly_dir:
            chmod(sub.c_str(), 0500);
            break;
        case Block::tmp_is_dir: fs::create_directory(path + ".tmp"); break;
        // Only the path of the direct write moves. The INI below still uses the existing folder,
        // so its closing is not expected to fail in this case.
        case Block::missing_dir: path = sub + "gone/brimrun.ini"; break;
        case Block::file_size_limit: {
            rlimit lim = old_lim;
            // Only the soft limit is lowered. The hard one stays, so the process may raise it
            // again afterwards.
            lim.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &lim);
            break;
        }
        }
        const bool wrote = file_write_atomic(path, big);
        // The same obstacle is tried a second time through the INI, whose closing has to report
        // the failed write.
        ASSERT_TRUE(ini_open(sub + "brimrun.ini"));
        ini_write_string("options", "big", big);
        const bool closed = ini_close();
        // Limit, signal and folder mode are put back before the checks, as the first two hold for
        // the whole process and the next pass must be able to empty the folder.
        setrlimit(RLIMIT_FSIZE, &old_lim);
        std::signal(SIGXFSZ, old_sig);
        chmod(sub.c_str(), 0700);

        EXPECT_FALSE(wrote);
        if (c.block != Block::missing_dir) {
            EXPECT_FALSE(closed);
            EXPECT_EQ(slurp(sub + "brimrun.ini"), "[options]\ncup=1\n");
        }
        // In the excluded case the temporary name belongs to the folder that the test made itself,
        // so it is still there.
        if (c.block != Block::tmp_is_dir) {
            EXPECT_FALSE(fs::exists(sub + "brimrun.ini.tmp"));
        }
    }
}

TEST_F(FilesTest, AtomicWriteReplacesAndAppendAdds) {
    const std::string path = put("f.txt", "old");
    EXPECT_TRUE(file_write_atomic(path, "new text"));
    EXPECT_EQ(slurp(path), "new text");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_TRUE(file_append_text(path, "\nmore"));
    // Appending to a file that does not exist creates it.
    EXPECT_TRUE(file_append_text(dir + "log.txt", "first"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(file_read_all(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new text\nmore");
    EXPECT_EQ(slurp(dir + "log.txt"), "first");
    EXPECT_TRUE(file_exists(path));
    EXPECT_FALSE(file_exists(dir + "none"));
    EXPECT_FALSE(file_exists(dir)) << "a folder is not a file";
    // bytes still holds the text read above, so the check after this shows that a failed read
    // empties it.
    EXPECT_FALSE(file_read_all(dir + "none", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(file_read_all(dir, bytes));
}

// Writes handed to the background writer: each path ends with the last text given, in
// order; an INI reopened before the disk caught up reads the newest text; a failure is
// reported, not lost; after the wait nothing is on its way.
TEST_F(FilesTest, BackgroundWritesEndWithTheLastTextAndReportEachOutcome) {
    // The folder of the third path is never created, so its write must fail.
    const std::string a = dir + "a.ini", b = dir + "b.ini", bad = dir + "gone/c.ini";
    for (int i = 0; i < 50; ++i) {
        file_write_later(a, "[s]\nk=" + std::to_string(i) + "\n", 0600);
        file_write_later(b, "[s]\nk=" + std::to_string(100 + i) + "\n", 0600);
        ASSERT_TRUE(ini_open(a));
        // Without a look at the texts still waiting, the file on disk could give an older number
        // here, or the default -1 while there is no file at all.
        EXPECT_EQ(ini_read_real("s", "k", -1), i) << "write " << i << " read back before the disk has it";
        ini_close();
    }
    file_write_later(bad, "x", 0600);
    // Both the files and the outcomes are complete only after this wait.
    file_writes_wait();
    std::string pending;
    EXPECT_FALSE(file_write_pending(a, pending));
    std::ifstream fa(a), fb(b);
    std::stringstream sa, sb;
    sa << fa.rdbuf();
    sb << fb.rdbuf();
    EXPECT_EQ(sa.str(), "[s]\nk=49\n");
    EXPECT_EQ(sb.str(), "[s]\nk=149\n");
    int ok_a = 0, failed = 0;
    for (const FileWriteResult& r : file_writes_collect()) {
        if (r.path == a) ok_a += r.ok;
        if (r.path == bad) failed += !r.ok;
    }
    // How many outcomes there are depends on timing: a text that replaces one still waiting gives
    // no outcome of its own. Anything from 1 to 50 is right for the 50 texts.
    EXPECT_GE(ok_a, 1);
    EXPECT_LE(ok_a, 50) << "waiting texts for one path are merged, never multiplied";
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(file_writes_collect().empty()) << "each outcome is handed out once";
}

TEST_F(FilesTest, ListMatchesWildcardsIgnoringCase) {
    for (const char* n : {"b.ogg", "A.OGG", "c.Ogg", "d.ogg.txt", "e.mp3", "track1.wav", "track22.wav",
                          "Größe.ogg", "noext", ".ogg"})
        put(n, "x");
    // Three entries fit the pattern *.ogg without being plain files. The link to a file is listed;
    // the folder and the link that leads nowhere are not.
    fs::create_directory(dir + "folder.ogg");
    fs::create_symlink(dir + "b.ogg", dir + "link.ogg");
    fs::create_symlink(dir + "gone", dir + "dangling.ogg");

    using V = std::vector<std::string>;
    // '?' stands for one character and not one byte, so two of them match the ö and ß of Größe,
    // and '*' may match nothing, as with ".ogg". A pattern must fit the whole name, which keeps
    // d.ogg.txt out of *.ogg. The names come sorted without regard to case: b.ogg stands before
    // Größe.ogg.
    struct Case { const char* pat; V want; } cases[] = {
        {"*.ogg", {".ogg", "A.OGG", "b.ogg", "c.Ogg", "Größe.ogg", "link.ogg"}},
        {"*.OGG", {".ogg", "A.OGG", "b.ogg", "c.Ogg", "Größe.ogg", "link.ogg"}},
        {"*.mp3", {"e.mp3"}},
        {"track?.wav", {"track1.wav"}},
        {"track*.wav", {"track1.wav", "track22.wav"}},
        {"Gr??e.*", {"Größe.ogg"}},
        {"*o*g*", {".ogg", "A.OGG", "b.ogg", "c.Ogg", "d.ogg.txt", "Größe.ogg", "link.ogg"}},
        {"noext", {"noext"}},
        {"*.flac", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(file_list(dir, c.pat), c.want) << c.pat;
    EXPECT_EQ(file_list(dir.substr(0, dir.size() - 1), "*.mp3"), V{"e.mp3"}) << "no trailing slash";
    // A missing folder and a file in place of a folder both give an empty list, not an error.
    EXPECT_TRUE(file_list(dir + "missing", "*").empty());
    EXPECT_TRUE(file_list(dir + "e.mp3", "*").empty());
    // The ten files and the link to one of them.
    EXPECT_EQ(file_list(dir, "*").size(), 11u);
}

TEST(Paths, Parts) {
    // Folder and name together give the path again. The ending starts at the last dot of the name
    // and comes in lower case. A dot in a folder name does not count, and neither does one at the
    // start of the name.
    struct Case { const char* path; const char* dir; const char* name; const char* ext; } cases[] = {
        {"/home/ann/Music/Song.OGG", "/home/ann/Music/", "Song.OGG", ".ogg"},
        {"brimrun.ini", "", "brimrun.ini", ".ini"},
        {"a/b/", "a/b/", "", ""},
        {"/x", "/", "x", ""},
        {"dir.d/file", "dir.d/", "file", ""},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {"music/.hidden", "music/", ".hidden", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_dir(c.path), c.dir) << c.path;
        EXPECT_EQ(path_name(c.path), c.name) << c.path;
        EXPECT_EQ(path_ext(c.path), c.ext) << c.path;
    }
    // Exactly one slash ends up between the parts, however many of them bring their own. An empty
    // part adds none.
    struct Join { const char* dir; const char* name; const char* want; } joins[] = {
        {"/music", "a.ogg", "/music/a.ogg"}, {"/music/", "a.ogg", "/music/a.ogg"},
        {"/music/", "/a.ogg", "/music/a.ogg"}, {"", "a.ogg", "a.ogg"}, {"/music", "", "/music"},
    };
    for (const Join& j : joins) EXPECT_EQ(path_join(j.dir, j.name), j.want);
}

TEST_F(FilesTest, SaveDirOverrideAndLookup) {
    save_dir_override(dir + "saves");
    // The override was given without a slash at its end; save_dir adds it.
    EXPECT_EQ(save_dir(), dir + "saves/");
    // Without the override the folder comes from the desktop's data folder, created on demand.
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may no longer be good once setenv has
    // changed the variable.
    const std::string keep = old ? old : "";
    setenv("XDG_DATA_HOME", (dir + "xdg").c_str(), 1);
    save_dir_override("");
    const std::string found = save_dir();
    EXPECT_EQ(found, dir + "xdg/KRELLO/Dashvane/");
    EXPECT_TRUE(fs::is_directory(found));
    setenv("XDG_DATA_HOME", (dir + "other").c_str(), 1);
    // The variable now names another folder, but the one found first is kept, so the save folder
    // does not move while the program runs.
    EXPECT_EQ(save_dir(), found) << "looked up once";
    if (old) setenv("XDG_DATA_HOME", keep.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    save_dir_override("");
}

}  // namespace
