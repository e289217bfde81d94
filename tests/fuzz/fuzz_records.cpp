// Every JSON record reader of the client. The first byte picks the reader, the rest is the JSON
// answer. A reader may refuse its input only with TypeError; what it accepts must write back
// (toJson) to JSON that reads as the same record, and give its hash and text form.

#include "fuzz_util.h"

#include "modules/account/user.h"
#include "modules/booklet/booklet.h"
#include "modules/cart/cart.h"
#include "modules/config/algorithm.h"
#include "modules/config/config_records.h"
#include "modules/order/order.h"
#include "modules/outbox/test_outbox.h"
#include "modules/plan/plan.h"
#include "modules/plan/plan_repository.h"
#include "modules/player/audio_item.h"
#include "modules/rank/user_rank.h"
#include "modules/shop/content.h"
#include "modules/shop/product.h"
#include "modules/support/ticket.h"
#include "modules/test/test_records.h"
#include "services/app_exception.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <iterator>

namespace {

template <typename T> void readRecord(const QJsonObject &json)
{
    std::optional<T> record;
    try {
        record = T::fromJson(json);
    } catch (const TypeError &) {
        return; // refused: the answer's fault
    }
    // Outside the catch: what we write must never be refused when read back.
    if (!(T::fromJson(record->toJson()) == *record))
        fuzz::fail("a record does not read back as itself");
    (void)qHash(*record);
    (void)record->toString();
}

// The outbox keeps only what this build understands and writes back the fields of its action.
void readOutboxEntry(const QJsonObject &json)
{
    const std::optional<OutboxEntry> entry = OutboxEntry::fromJson(json);
    if (entry && OutboxEntry::fromJson(entry->toJson()) != entry)
        fuzz::fail("an outbox entry does not read back as itself");
}

// The plan form's packages as the service lists them.
void readPlanPackages(const QJsonObject &json)
{
    try {
        (void)plan_repository::excludedLessons({json});
    } catch (const TypeError &) {
    }
}

struct Reader
{
    const char *name;
    void (*read)(const QJsonObject &);
    QJsonObject (*sample)(); // a well-formed answer, for the seed corpus
};

template <typename T> Reader record(const char *name)
{
    return {name, readRecord<T>, [] { return T{}.toJson(); }};
}

// Append only: the first byte of every corpus file names its reader by position.
const Reader kReaders[] = {
    record<AppLinks>("AppLinks"),
    record<IntroSlide>("IntroSlide"),
    record<PageInfo>("PageInfo"),
    record<AppConfig>("AppConfig"),
    record<Algorithm>("Algorithm"),
    record<Plan>("Plan"),
    record<Plans>("Plans"),
    record<Settings>("Settings"),
    record<User>("User"),
    record<TestOption>("TestOption"),
    record<TagItem>("TagItem"),
    record<Test>("Test"),
    record<TestDetails>("TestDetails"),
    record<Tests>("Tests"),
    record<Tags>("Tags"),
    record<Order>("Order"),
    record<CartCheckout>("CartCheckout"),
    record<Booklet>("Booklet"),
    record<Booklets>("Booklets"),
    record<CartProduct>("CartProduct"),
    record<Cart>("Cart"),
    record<UserRank>("UserRank"),
    record<UserRanks>("UserRanks"),
    record<Ticket>("Ticket"),
    record<TicketMessage>("TicketMessage"),
    record<Tickets>("Tickets"),
    record<TicketMessages>("TicketMessages"),
    record<CategoryItem>("CategoryItem"),
    record<Product>("Product"),
    record<Products>("Products"),
    record<Categories>("Categories"),
    record<Content>("Content"),
    record<Contents>("Contents"),
    record<AudioItem>("AudioItem"),
    record<PlayerOptions>("PlayerOptions"),
    {"OutboxEntry", readOutboxEntry, [] { return OutboxEntry{}.toJson(); }},
    {"PlanPackages", readPlanPackages, [] { return QJsonObject{}; }},
};
constexpr size_t kReaderCount = std::size(kReaders);

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApp();
    // TAVIREL_FUZZ_SEEDS=<folder> writes one seed per reader (the JSON of a default record).
    if (const QString folder = qEnvironmentVariable("TAVIREL_FUZZ_SEEDS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        for (size_t i = 0; i < kReaderCount; ++i) {
            QFile file(
                QDir(folder).filePath(QString::fromLatin1(kReaders[i].name) + QStringLiteral(".json")));
            if (file.open(QIODevice::WriteOnly))
                file.write(char(i) + QJsonDocument(kReaders[i].sample()).toJson(QJsonDocument::Compact));
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data + 1, size - 1));
    if (document.isObject())
        kReaders[data[0] % kReaderCount].read(document.object());
    return 0;
}
