#pragma once

namespace service {

class ServiceContext;

// Loads the Persian demo content from the seed files built into the binary (service/seed)
// into an empty database: catalogue, questions, booklets, pages, intro slides and the demo
// students with their purchases and practice history.
void seedDatabase(ServiceContext &context);

} // namespace service

#include <QString>

namespace service {

struct DemoAccount
{
    QString mobile;
    QString password;
};

// The sign-in of the demo student, as the seed defines it (printed at start-up).
DemoAccount demoAccount();

} // namespace service
