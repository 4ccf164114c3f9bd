// Stands in for another package manager: takes the kind of lock apt and dpkg
// take (fcntl, whole file, for writing) on FILE, says "locked" on stdout and
// keeps it for SECONDS.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_file_lock FILE SECONDS\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLKW, &lock) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    sleep(unsigned(std::atoi(argv[2])));
    return 0;
}
