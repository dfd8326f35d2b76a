#pragma once
// A self-signed certificate for the tests that serve HTTPS.

#include <string>

namespace tk::server::test {

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
void WriteCertificate(const std::string& certPath, const std::string& keyPath);

} // namespace tk::server::test
