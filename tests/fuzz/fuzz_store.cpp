// The local store's value decoder, with the record adapters the application registers. A stored
// value may be refused only with TypeError or RangeError (the box is then moved aside); what it
// accepts must encode back to bytes that decode to the same encoding.

#include "fuzz_util.h"

#include "modules/account/user_adapters.h"
#include "modules/download/file_media.h"
#include "services/app_exception.h"
#include "services/local_store.h"

namespace {

QByteArray encode(const QVariant &value)
{
    BinaryWriter writer;
    writer.write(value);
    return writer.bytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApp();
    LocalStore &store = LocalStore::instance();
    store.registerAdapter(std::make_unique<SettingsAdapter>());
    store.registerAdapter(std::make_unique<AlgorithmAdapter>());
    store.registerAdapter(std::make_unique<UserAdapter>());
    store.registerAdapter(std::make_unique<FileMediaAdapter>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QVariant value;
    try {
        BinaryReader reader(QByteArrayView(data, qsizetype(size)));
        value = reader.read();
    } catch (const TypeError &) {
        return 0;
    } catch (const RangeError &) {
        return 0;
    }
    // Compared as bytes: a stored NaN is a value that is not equal to itself.
    const QByteArray written = encode(value);
    BinaryReader again(written);
    if (encode(again.read()) != written || again.available() != 0)
        fuzz::fail("a stored value does not read back as itself");
    return 0;
}
