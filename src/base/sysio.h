// The system-call loops every module needs once: EINTR retries, short reads
// and writes, folder syncs. Plain POSIX, no logging, no exceptions; every
// function may be called from any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace sysio {

// Writes all n bytes of p to fd, retrying on EINTR and short writes; false on
// error (errno holds the cause, EIO when write() made no progress).
// Async-signal-safe (write() only, no allocation): the crash handler uses it.
bool write_all(int fd, const void* p, std::size_t n);

// Reads up to n bytes into buf, fewer only at end of file; -1 on error (errno
// set). Retries on EINTR. Async-signal-safe (read() only).
ssize_t read_full(int fd, void* buf, std::size_t n);

// read_full at file offset off, through pread(); the file position is not moved.
ssize_t pread_full(int fd, void* buf, std::size_t n, uint64_t off);

// What pread_some returns when the page cache does not hold the bytes.
constexpr ssize_t kNotCached = -2;

// Reads up to n bytes at offset off, going on after short reads only until
// `enough` bytes (at most n) have come or the file ends; -1 on error (errno
// set). With cached_only the bytes come from the page cache alone and no
// disk read is started: kNotCached when cachestat does not show the first
// `enough` bytes cached (always where the system has no cachestat), or when
// a read with RWF_NOWAIT would still wait.
ssize_t pread_some(int fd, void* buf, std::size_t n, std::size_t enough, uint64_t off, bool cached_only);

// fsyncs folder dir, so names created or renamed in it survive a power loss;
// "" is the current folder. False when it cannot be opened or synced.
bool sync_dir(const std::string& dir);

// Sleeps ms milliseconds in full, also when signals interrupt the sleep.
void sleep_ms(unsigned ms);

}  // namespace sysio
