// Preloaded into a process under test: records the file calls that make a
// write durable (open, write, fsync, rename, close) as lines in the file that
// ORRIN_FILE_CALLS names, then makes the real call.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// RTLD_NEXT searches the libraries after this one. A plain lookup of the name could find the
// wrapper here, which would then call itself for ever.
template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using FdFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);
using RenameAtFn = int (*)(int, const char*, int, const char*);
using RenameAt2Fn = int (*)(int, const char*, int, const char*, unsigned);
using TruncateFn = int (*)(int, off_t);

// True while this thread is recording, so a file call made by something Record uses is not
// recorded in turn. It is kept per thread, so that one thread's recording does not hide another's
// calls.
thread_local bool inside = false;

void Record(const char* format, ...) {
    const char* path = getenv("ORRIN_FILE_CALLS");
    if (!path || inside) return;
    inside = true;
    char line[4200];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    // Record uses the real functions, looked up once, so its own open, write and close do not pass
    // through the wrappers below.
    static const auto realOpen = Real<OpenFn>("open");
    static const auto realWrite = Real<WriteFn>("write");
    static const auto realClose = Real<FdFn>("close");
    // Opened and closed for each line, so the process under test keeps no extra descriptor. With
    // O_APPEND and a single write for the line and its newline, each line goes to the end of the
    // file, also when several threads or processes record.
    const int fd = realOpen(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && n > 0) {
        line[n] = '\n';
        realWrite(fd, line, static_cast<size_t>(n) + 1);
        realClose(fd);
    }
    inside = false;
}

// With none of these bits set the caller may pass no mode, so none is read; the 0 handed on is
// then ignored by the real open.
mode_t ModeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

// C linkage gives this the C library's own symbol name, so the preloaded version is found first.
// The call comes before the record, because the line needs the descriptor, or -1 on failure, that
// later lines refer to.
int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    static const auto real = Real<OpenFn>("open");
    const int fd = real(path, flags, mode);
    Record("open %d %#x %s", fd, flags, path);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    static const auto real = Real<OpenFn>("open64");
    const int fd = real(path, flags, mode);
    Record("open %d %#x %s", fd, flags, path);
    return fd;
}

// Recorded under the same word as open and without the directory, so a relative path appears just
// as the caller gave it.
int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    static const auto real = Real<OpenAtFn>("openat");
    const int fd = real(dir, path, flags, mode);
    Record("open %d %#x %s", fd, flags, path);
    return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
    static const auto real = Real<WriteFn>("write");
    const ssize_t n = real(fd, data, size);
    // The count the call returned, not the size asked for, so a short write or a -1 shows in the
    // record.
    Record("write %d %zd", fd, n);
    return n;
}

int ftruncate(int fd, off_t size) {
    static const auto real = Real<TruncateFn>("ftruncate");
    const int r = real(fd, size);
    // The size asked for; unlike fsync and rename, the line does not carry the result.
    Record("ftruncate %d %lld", fd, static_cast<long long>(size));
    return r;
}

int fsync(int fd) {
    static const auto real = Real<FdFn>("fsync");
    const int r = real(fd);
    Record("fsync %d %d", fd, r);
    return r;
}

int fdatasync(int fd) {
    static const auto real = Real<FdFn>("fdatasync");
    const int r = real(fd);
    // Recorded as fsync, so a test looks for one word whichever of the two calls flushed the data.
    Record("fsync %d %d", fd, r);
    return r;
}

int close(int fd) {
    static const auto real = Real<FdFn>("close");
    // Recorded before the call: once the descriptor is closed, another thread may be given the
    // same number, and its open line could come ahead of this one.
    Record("close %d", fd);
    return real(fd);
}

int rename(const char* from, const char* to) {
    static const auto real = Real<RenameFn>("rename");
    const int r = real(from, to);
    // The result comes first, then the paths, so a failed rename can be told from one that took
    // effect. The two variants below write the same line and leave out their directories and
    // flags.
    Record("rename %d %s %s", r, from, to);
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static const auto real = Real<RenameAtFn>("renameat");
    const int r = real(fromDir, from, toDir, to);
    Record("rename %d %s %s", r, from, to);
    return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static const auto real = Real<RenameAt2Fn>("renameat2");
    const int r = real(fromDir, from, toDir, to, flags);
    Record("rename %d %s %s", r, from, to);
    return r;
}

}  // extern "C"
