#pragma once

#include "leitner.h"
#include "service_context.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace service {

struct ContentRow
{
    int id = 0;
    int productId = 0;
    QString category; // media, law, summary, answer
    QString type;     // pdf, sound, text, image, file
    QString title;
    QString description;
};

struct QuestionRow
{
    int id = 0;
    int productId = 0;
    int topicId = 0;
    QString title;
    QJsonArray options;
    int answerId = 0;
    int summaryId = 0;
};

std::optional<ContentRow> loadContent(Database &db, int id);
QList<ContentRow> loadContents(Database &db, const QString &whereAndOrder, const QVariantList &binds);
QList<QuestionRow> loadQuestions(Database &db, const QString &whereAndOrder, const QVariantList &binds);

// One user's relation to the catalogue, read lazily and kept for the length of one request.
class Viewer
{
public:
    Viewer(ServiceContext &context, qint64 userId);

    qint64 userId() const { return m_userId; }
    bool owns(int productId);
    const QSet<int> &ownedIds();
    int favoriteCount(int productId);
    bool testFavorite(int questionId);
    bool contentFavorite(int contentId);
    QJsonValue note(int contentId);
    int group(int questionId);
    QJsonObject topic(int topicId);
    const leitner::Method &method();

private:
    ServiceContext &m_context;
    qint64 m_userId;
    std::optional<QSet<int>> m_owned;
    std::optional<QHash<int, int>> m_favoriteCounts;
    std::optional<QSet<int>> m_testFavorites;
    std::optional<QSet<int>> m_contentFavorites;
    std::optional<QHash<int, QString>> m_notes;
    std::optional<QHash<int, int>> m_groups;
    QHash<int, QJsonObject> m_topics;
    std::optional<leitner::Method> m_method;
};

QJsonObject categoryJson(const CategoryRow &category);
QJsonObject productJson(ServiceContext &context, const ProductRow &product, Viewer &viewer);
// A cart line: the product without "sku", with its lessons and its collections.
QJsonObject cartLineJson(ServiceContext &context, const ProductRow &product, Viewer &viewer);
QJsonObject contentJson(ServiceContext &context, const ContentRow &content, Viewer &viewer);
QJsonObject testJson(ServiceContext &context, const QuestionRow &question, Viewer &viewer);
QJsonObject testDetailsJson(ServiceContext &context, const QuestionRow &question, Viewer &viewer);
// Topic progress: how far a user's questions of one topic have come through the boxes.
QJsonObject topicJson(ServiceContext &context, const TopicRow &topic, Viewer &viewer);

} // namespace service
