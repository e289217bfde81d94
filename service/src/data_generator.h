#pragma once

#include <QString>

namespace service {

class ServiceContext;

// Extra catalogue and practice data for benchmarks and long paging runs (test control only).
struct GeneratedData
{
    int products = 0;
    int firstProductId = 0; // ids are consecutive; each slug is "generated-<id>"
    int lastProductId = 0;
    int ownedByDemo = 0; // every second new product, starting with the first
    int questions = 0;
    int firstQuestionId = 0; // consecutive as well
    int lastQuestionId = 0;
    int questionProducts = 0; // how many products the new questions were dealt over
    int topics = 0;
    int firstTopicId = 0; // consecutive as well
    int lastTopicId = 0;
};

// The most products or questions one call may add.
inline constexpr int maxGeneratedPerCall = 20000;

QString generatedSlug(int productId);

// In one transaction: adds `products` single lessons dealt in turn over the categories (the
// demo student owns every second one) and `questions` questions with four options, an answer
// and a topic of their category, never answered so due at once. The questions are dealt in
// turn over the new products the demo student owns or, when this call adds none, over the
// lessons the demo student already owns. `topics` new topics, dealt in turn over the categories,
// are added first and take their turn with the others when the questions get their topics, so a
// category's topic analysis can run to several pages. Reloads the catalogue afterwards.
GeneratedData generateData(ServiceContext &context, int products, int questions, int topics = 0);

} // namespace service
