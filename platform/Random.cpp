/*
 * Keeps the per-thread state behind Rand and fetches seeds from the kernel. CryptoSeed tries
 * getrandom first and /dev/urandom second, both through the one loop in FillAll.
 */
#include "platform/Random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

constinit thread_local std::uint32_t detail::randState = 1;

namespace {

// Fills size bytes through readSome, which behaves like read(2): it retries
// interrupted and partial reads and fails on an error or an end of data.
template <class ReadSome>
bool FillAll(unsigned char* out, std::size_t size, ReadSome readSome) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = readSome(out + got, size - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Zero bytes also ends here; retrying on it could loop forever.
      return false;
    }
  }
  return true;
}

bool FromGetrandom(unsigned char* out, std::size_t size) {
  return FillAll(out, size, [](unsigned char* p, std::size_t n) { return ::getrandom(p, n, 0); });
}

bool FromUrandom(unsigned char* out, std::size_t size) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = FillAll(out, size, [fd](unsigned char* p, std::size_t n) { return ::read(fd, p, n); });
  ::close(fd);
  return ok;
}

}  // namespace

// Example: after seed 1 the next state is 214013 + 2531011 = 2745024, and Rand returns 2745024 >>
// 16 = 41.
void SeedRand(std::uint32_t seed) { detail::randState = seed; }

std::optional<std::uint32_t> CryptoSeed() {
  unsigned char bytes[4];
  // The second source starts again at byte 0, so a partial first fill does no harm.
  if (!FromGetrandom(bytes, sizeof bytes) && !FromUrandom(bytes, sizeof bytes)) return std::nullopt;
  // The first byte is the lowest: 01 02 03 04 gives 0x04030201 on any byte order.
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace platform
