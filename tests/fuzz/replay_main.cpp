// Runs every file given (or found in a folder given) through the fuzz target once, the way
// libFuzzer would, so the corpus replays as an ordinary test without clang. As with libFuzzer,
// "-timeout=N" fails the run when one input takes longer than N seconds (a hang is a finding).
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

char currentInput[512] = "";

extern "C" void onTimeout(int)
{
    // Only async-signal-safe calls here.
    static const char prefix[] = "replay: input took too long: ";
    (void)!::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!::write(STDERR_FILENO, currentInput, std::strlen(currentInput));
    (void)!::write(STDERR_FILENO, "\n", 1);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList files;
    unsigned timeoutSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-timeout=", 9) == 0) {
            timeoutSeconds = unsigned(std::strtoul(argv[i] + 9, nullptr, 10));
            continue;
        }
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            const QDir dir(path);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << path;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "replay: no inputs given\n");
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // Announced first, so a crash names its input.
        const QByteArray name = QFileInfo(path).fileName().toLocal8Bit();
        std::fprintf(stderr, "replay: %s\n", name.constData());
        std::snprintf(currentInput, sizeof currentInput, "%s", name.constData());
        if (timeoutSeconds > 0) {
            std::signal(SIGALRM, onTimeout);
            ::alarm(timeoutSeconds);
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        ::alarm(0);
    }
    std::fprintf(stderr, "replay: %lld inputs passed\n", static_cast<long long>(files.size()));
    return 0;
}
