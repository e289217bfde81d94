#pragma once

// Pieces shared by the fuzz targets.

#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Qt's text, locale and URL code expects an application object; one lives for the whole run. It
// gets an argument list of its own: libFuzzer reads its flags from the real one after
// LLVMFuzzerInitialize, and Qt would take out any it thinks are its own.
template <typename App = QCoreApplication> void startApp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static App app(argc, argv);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken property of the code under test: reported like a crash, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace fuzz
