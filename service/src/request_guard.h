#pragma once

#include "http_types.h"

#include <optional>

namespace service {

// With the test-control endpoints on, anything that can reach loopback could drive the service:
// a web page the student has open can send simple cross-origin requests (a form post, a fetch
// with a text/plain body), and a host name re-bound to 127.0.0.1 makes them same-origin. So,
// before routing, a request is refused when
//   - its Host is not the address the service listens on (127.0.0.1 or localhost, that port),
//   - it carries an Origin (the app never sends one; a browser always does for such requests),
//   - it is a POST whose body is not declared as application/json (a browser cannot send that
//     cross-origin without asking first).
// The stand-in payment pages are a browser's pages: their own forms post form data with their
// own origin, so under "payment/" an Origin is accepted when it is the service's own, and form
// posts are accepted.
// The answer that refuses the request, or none when it may go on.
std::optional<Response> refuseUntrusted(const Request &request, quint16 listeningPort);

} // namespace service
