/*
 * Copies a regular file into a byte vector through one descriptor, which is closed on every way
 * out once it has opened. Type and size are checked on the open descriptor, not the path, so the
 * checks apply to the same file that is read. After a failure `out` is empty.
 */
#include "engine/core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool FileBytes::Read(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                     std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  out.clear();
  // O_NONBLOCK keeps open from waiting on a pipe that has no writer, so the regular-file check is
  // reached.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::uint8_t chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.clear();
      return fail(std::strerror(err));
    }
    // Tested before the append, so `out` never holds more than maxBytes.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // it grew while being read
      ::close(fd);
      out.clear();
      return fail("is larger than " + std::to_string(maxBytes) + " bytes");
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return true;
}

}  // namespace engine
