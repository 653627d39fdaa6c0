#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // The program runs under the user's locale; the tests pin one so results do not drift.
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
    // Home, cache, runtime and settings folders of the test program's own: nothing a test
    // writes or hands over lands in the user's.
    char root[] = "/tmp/picolam-tests-XXXXXX";
    if (mkdtemp(root) == nullptr)
        return 2;
    for (const char* name :
         {"HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const std::string folder = std::string(root) + "/" + name;
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv(name, folder.c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(root);
    return result;
}
