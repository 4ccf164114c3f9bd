// The dashboard's start-up as far as its QApplication, then three threads
// that allocate at once, as the workers do: prints how many malloc arenas
// the process then has.

#include "app/dashboard.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    const DashboardApplication application(argc, argv);
    // All three alive at once, so that none takes over an arena another
    // has left.
    std::atomic<int> allocated{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            void *block = std::malloc(1024);
            ++allocated;
            while (allocated < 3)
                std::this_thread::yield();
            std::free(block);
        });
    for (std::thread &thread : threads)
        thread.join();

    char *info = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&info, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string xml(info, size);
    std::free(info);
    int arenas = 0;
    for (size_t at = xml.find("<heap nr="); at != std::string::npos;
         at = xml.find("<heap nr=", at + 1))
        ++arenas;
    std::printf("%d\n", arenas);
    return 0;
}
