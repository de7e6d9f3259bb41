/*
 * Writes the first kNamed problems as lines of their own and only counts the rest, which TellCount
 * sums up in one line.
 */
#include "platform/photo_folder/problem_lines.h"

#include <cstdio>

#include "platform/photo_folder/photo_names.h"

namespace orrin {

ProblemLines::ProblemLines(std::string folder, std::function<void(const std::string&)> write)
    : folder_(std::move(folder)), write_(std::move(write)) {}

ProblemLines::~ProblemLines() { TellCount(); }

void ProblemLines::Report(std::string_view path, std::string_view why) {
    std::lock_guard lock(mutex_);
    ++reported_;
    if (reported_ <= kNamed) {
        Write(ShownName(path) + ": " + std::string(why));
    } else {
        ++untold_;
    }
}

void ProblemLines::TellCount() {
    std::lock_guard lock(mutex_);
    if (untold_ == 0) return;
    Write(ShownName(folder_) + ": " + std::to_string(untold_) + (untold_ == 1 ? " more file" : " more files") +
          " cannot be shown");
    // Cleared once told, so the call from the destructor repeats nothing and writes only if more
    // problems came since.
    untold_ = 0;
}

size_t ProblemLines::Reported() const {
    std::lock_guard lock(mutex_);
    return reported_;
}

// Both callers hold the mutex, so lines reported by two threads come out one after the other.
void ProblemLines::Write(const std::string& line) {
    if (write_) {
        write_(line);
        return;
    }
    std::fprintf(stderr, "orrin: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace orrin
