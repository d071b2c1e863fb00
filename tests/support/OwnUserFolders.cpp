// Linked into every test program: what the programs keep for their user (settings, layouts, the
// single-instance folder) goes into folders of the test process's own, never into the home of
// whoever runs the tests. Set before main, so the programs a test starts inherit them too.
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

struct OwnUserFolders {
    std::string root;
    OwnUserFolders() {
        const char* temporary = std::getenv("TMPDIR");
        std::string name = std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/vantrel-test-user-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        root = name;
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    }
    ~OwnUserFolders() { ::nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
};

const OwnUserFolders folders;

}  // namespace
