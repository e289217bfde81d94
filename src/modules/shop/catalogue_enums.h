#pragma once

#include "modules/shop/wire_enum.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The enumerations of the catalogue, FileType (shared with ticket messages) among them. QML reads
// them through the namespace: Catalogue.ProductType.collection, Catalogue.FileType.pdf (QML only
// looks up enumeration values that begin with a capital letter directly on a type, so the scoped
// form is the one that reaches these lower-case values).
namespace catalogue {
Q_NAMESPACE
QML_NAMED_ELEMENT(Catalogue)

// A single product, or a collection whose single lessons are the products with it as parent.
enum class ProductType { product, collection };
Q_ENUM_NS(ProductType)

// Which products a product list asks for: the user's own to practise (Leitner or plan mode), or
// the shop's catalogue. Only ever sent, as the "state" query value.
enum class ProductState { leitner, plan, shop };
Q_ENUM_NS(ProductState)

// What a content item is: a media file of a product, a legal text, a summary or an explained
// answer.
enum class ContentType { media, law, summary, answer };
Q_ENUM_NS(ContentType)

// The kind of file or text of a content item or a ticket message.
enum class FileType { pdf, sound, text, image, file };
Q_ENUM_NS(FileType)

inline size_t qHash(ProductType value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}
inline size_t qHash(ProductState value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}
inline size_t qHash(ContentType value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}
inline size_t qHash(FileType value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}

} // namespace catalogue

using catalogue::ContentType;
using catalogue::FileType;
using catalogue::ProductState;
using catalogue::ProductType;

template <> struct wire_enum::WireNames<ProductType>
{
    static inline const QLatin1StringView name{"ProductType"};
    static inline const std::array values{QLatin1StringView("product"), QLatin1StringView("collection")};
};

template <> struct wire_enum::WireNames<ProductState>
{
    static inline const QLatin1StringView name{"ProductState"};
    static inline const std::array values{QLatin1StringView("leitner"), QLatin1StringView("plan"),
                                          QLatin1StringView("shop")};
};

template <> struct wire_enum::WireNames<ContentType>
{
    static inline const QLatin1StringView name{"ContentType"};
    static inline const std::array values{QLatin1StringView("media"), QLatin1StringView("law"),
                                          QLatin1StringView("summary"), QLatin1StringView("answer")};
};

template <> struct wire_enum::WireNames<FileType>
{
    static inline const QLatin1StringView name{"FileType"};
    static inline const std::array values{QLatin1StringView("pdf"), QLatin1StringView("sound"),
                                          QLatin1StringView("text"), QLatin1StringView("image"),
                                          QLatin1StringView("file")};
};
