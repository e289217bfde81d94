// The text a screen shows for a refused request, made from the service's answer. The first byte
// picks the status; the rest is the answer's body. A body that is not a JSON object fails with
// TypeError; any other answer gives an error whose text is never empty (an empty one would pass a
// refusal off as success).

#include "fuzz_util.h"

#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/json_read.h"

#include <QSet>

#include <iterator>

namespace {
const int kStatuses[] = {400, 401, 403, 422, 500, 404, 200};
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const ApiResponse answer = decodeAnswer(status, fuzz::bytes(data + 1, size - 1));

    // The scan for the order of the errors walks any text, and on a JSON object finds the same
    // keys as the parser.
    const QStringList order = json_read::memberKeysInOrder(answer.body, QLatin1StringView("errors"));
    const QJsonValue errors = answer.data.toObject().value(QLatin1StringView("errors"));
    const QStringList keys = errors.toObject().keys();
    if (answer.data.isObject() && errors.isObject() &&
        QSet<QString>(order.begin(), order.end()) != QSet<QString>(keys.begin(), keys.end()))
        fuzz::fail("the order of the errors names other keys than the answer has");

    try {
        (void)_returnResponse(answer);
    } catch (const AppException &error) {
        if (error.toString().trimmed().isEmpty())
            fuzz::fail("a refusal has an empty text");
    } catch (const TypeError &) {
        if (!answer.malformed && answer.data.isObject())
            fuzz::fail("a JSON object answer was refused as malformed");
    }
    return 0;
}
