#pragma once

#include <QtGlobal>

#include <functional>
#include <sys/resource.h>

// Runs `body` on a thread of its own whose file accesses are bound by the
// permissions as any user's are: when the tests run as root, that thread
// gives up the capabilities that override them (for good; the thread ends
// with the body). Fails the test when the permissions still do not bind.
void asPlainUser(const std::function<void()>& body);

// While it lives no file of this process may grow beyond `bytes`: a write
// past that fails (EFBIG) as a write to a full disk does (ENOSPC).
class FullDisk {
public:
    explicit FullDisk(qint64 bytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
};
