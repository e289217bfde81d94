#pragma once

#include <QJsonObject>
#include <QString>

// A product as the service lists it, with every required key; `changes` replaces or adds keys for
// what one test is about (an unowned product, another title).
inline QJsonObject productJson(qint64 id, const QJsonObject &changes = {})
{
    using namespace Qt::StringLiterals;
    QJsonObject product{{"id"_L1, id},
                        {"slug"_L1, u"p%1"_s.arg(id)},
                        {"type"_L1, u"product"_s},
                        {"featured"_L1, false},
                        {"owned"_L1, true},
                        {"image"_L1, u"https://example.com/p.png"_s},
                        {"title"_L1, u"بسته %1"_s.arg(id)},
                        {"description"_L1, u"شرح"_s},
                        {"regularPrice"_L1, 1000},
                        {"price"_L1, 1000},
                        {"tests"_L1, 12},
                        {"medias"_L1, 0},
                        {"salePrice"_L1, 0},
                        {"favorites"_L1, 0}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        product.insert(it.key(), it.value());
    return product;
}
