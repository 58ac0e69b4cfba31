#include "support/FileFaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <thread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Drops the capabilities that override file permissions from the calling thread only.
bool dropPermissionOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

void asPlainUser(const std::function<void()>& body) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString probe = scratch.filePath(QStringLiteral("read-only"));
    {
        QFile file(probe);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(probe, QFileDevice::ReadOwner));

    bool bound = false;
    std::exception_ptr error;
    std::thread worker([&] {
        // A plain user has nothing to drop; root must be seen to have dropped it.
        dropPermissionOverride();
        bound = ::access(QFile::encodeName(probe).constData(), W_OK) != 0;
        if (!bound)
            return;
        try {
            body();
        } catch (...) {
            error = std::current_exception();
        }
    });
    worker.join();
    ASSERT_TRUE(bound) << "file permissions do not bind this process (root keeps CAP_DAC_OVERRIDE)";
    if (error)
        std::rethrow_exception(error);
}

FullDisk::FullDisk(qint64 bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The signal a write past the limit raises would end the process.
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(bytes), saved.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FullDisk::~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
}
