#pragma once

#include "services/api_client.h"

// Adds the stored bearer token to every request and writes diagnostic lines. Bodies are never
// logged: requests can carry passwords or codes, answers the sign-in token.
class ApiInterceptor
{
public:
    void onRequest(ApiRequest &request) const;
    void onResponse(const ApiRequest &request, const ApiResponse &response) const;
    void onError(const ApiRequest &request, const HttpError &error) const;
};
