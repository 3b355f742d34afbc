// Every test process works under a temporary folder of its own: made before main(), so
// before the application object (whose offscreen platform makes a runtime folder), and
// removed when the process ends. The exports, fixture databases and Qt's own files of a
// test therefore never lie loose in the real temporary folder, even where a test forgets
// a QTemporaryDir. Linked into every test program on its own (tests/CMakeLists.txt), so no
// test has to call anything for it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TestSandbox {
public:
    TestSandbox()
    {
        const char *base = std::getenv("TMPDIR");
        std::string path = std::string(base && *base ? base : "/tmp") + "/" + program_invocation_short_name + "-XXXXXX";
        if (!mkdtemp(path.data())) {
            std::fprintf(stderr, "cannot make the test's temporary folder %s: %s\n", path.c_str(), std::strerror(errno));
            std::exit(1);
        }
        m_path = path;
        setenv("TMPDIR", m_path.c_str(), 1);
        // Without a runtime folder Qt makes one in the temporary folder and leaves it behind.
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            const std::string runtime = m_path + "/runtime";
            if (mkdir(runtime.c_str(), 0700) == 0)
                setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
    }
    ~TestSandbox()
    {
        if (getpid() != m_owner)
            return;  // a forked child leaves its parent's folder alone
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
    pid_t m_owner = getpid();
};

TestSandbox sandbox;

} // namespace
