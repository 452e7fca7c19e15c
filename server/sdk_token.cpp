/*
 * Makes and checks the signed tokens of SDK logins and manages the shared key behind them. Signing
 * and checking both go through one signature function, so the two sides agree on the message as
 * long as it has a single layout. A check splits the token at its dots, signs the same message
 * again from the ids the caller gives, and compares the results. The key file is created when
 * missing and then read back through the same path as an existing one, so both meet the same
 * tests.
 */
#include "server/sdk_token.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "server/wire/codec.h"

namespace server {
namespace {

// 32 raw bytes are 64 hex digits. New keys have exactly this size; for a loaded key it is the
// minimum.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceHex = 32;
constexpr std::size_t kSignatureHex = 64;

std::string Hex(const unsigned char* bytes, std::size_t size) {
  return wire::HexEncode(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

// An empty text passes, so callers check the length as well.
bool IsLowerHex(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The expiry goes in as text, not as a number, so a check signs exactly the characters it
// received: "100" and "0100" give different signatures. An HMAC failure returns an empty string.
std::string Signature(std::string_view key, std::string_view sdkId, std::string_view fbId, std::string_view expiry,
                      std::string_view nonce) {
  std::string message = "bellmeadow-sdk-token\n";
  message.append(sdkId).append("\n").append(fbId).append("\n").append(expiry).append("\n").append(nonce);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), mac, &size))
    return {};
  return Hex(mac, size);
}

// Reads errno, so it has to run before any other call that may change it.
std::string Errno() { return std::strerror(errno); }

// A new key file, written under a temporary name and linked into place so that a reader never
// sees it half-written and a concurrent creator's key wins or loses whole.
bool CreateKeyFile(const std::string& path, std::string& why) {
  unsigned char key[kKeyBytes];
  if (RAND_bytes(key, sizeof key) != 1) {
    why = "no random bytes for a new key";
    return false;
  }
  std::string text = Hex(key, sizeof key) + "\n";
  OPENSSL_cleanse(key, sizeof key);
  std::string temp = path + ".new-XXXXXX";
  int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) {
    why = "cannot create: " + Errno();
    return false;
  }
  // A short write counts as failure. The fsync comes before the link so that the final name does
  // not appear ahead of its content on disk.
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  OPENSSL_cleanse(text.data(), text.size());
  // The message is built before close, which may set errno itself.
  if (!written) why = "cannot write: " + Errno();
  close(fd);
  // EEXIST means another process linked its key first. That still counts as success: the caller
  // opens the path next and reads the winner's key.
  if (written && link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    why = "cannot create: " + Errno();
    written = false;
  }
  // After a successful link the file has two names; this drops the temporary one and leaves the
  // key in place.
  unlink(temp.c_str());
  return written;
}

}  // namespace

std::optional<std::string> LoadOrCreateSdkKey(const std::string& path, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& reason) -> std::optional<std::string> {
    if (error) *error = "SDK key file " + path + ": " + reason;
    return std::nullopt;
  };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing file leads to a new key. Any other failure to open is reported below, so an
  // existing key is not replaced.
  if (fd < 0 && errno == ENOENT) {
    if (!CreateKeyFile(path, why)) return fail(why);
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return fail("cannot open: " + Errno());
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the file tested is the one that gets
  // read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return fail("not a regular file");
  }
  // Mode 0640 leaves 0040 under this mask and is refused; 0600 leaves 0.
  if (info.st_mode & (S_IRWXG | S_IRWXO)) {
    close(fd);
    return fail("others may read or write it; allow its owner only (chmod 600)");
  }
  char buffer[512];
  ssize_t size = read(fd, buffer, sizeof buffer);
  close(fd);
  if (size < 0) return fail("cannot read: " + Errno());
  // Trailing line ends and blanks are cut first: the newline that a new key file ends with would
  // make 65 characters, an odd count that fails the test below.
  std::string_view text(buffer, static_cast<std::size_t>(size));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  std::string key;
  bool hex = text.size() % 2 == 0 && text.size() >= kKeyBytes * 2;
  // Two digits make one byte, so "4f" becomes 4 * 16 + 15 = 79. The first bad digit ends the loop.
  for (std::size_t i = 0; hex && i < text.size(); i += 2) {
    int high = wire::HexDigit(text[i]), low = wire::HexDigit(text[i + 1]);
    if (high < 0 || low < 0) hex = false;
    else key += static_cast<char>(high * 16 + low);
  }
  OPENSSL_cleanse(buffer, sizeof buffer);
  if (!hex) {
    OPENSSL_cleanse(key.data(), key.size());
    return fail("does not hold a key of at least 64 hex digits");
  }
  return key;
}

std::string NewSdkKey() {
  unsigned char key[kKeyBytes];
  if (RAND_bytes(key, sizeof key) != 1) return {};
  std::string out(reinterpret_cast<const char*>(key), sizeof key);
  OPENSSL_cleanse(key, sizeof key);
  return out;
}

std::string SignSdkToken(std::string_view key, std::string_view sdkId, std::string_view fbId, std::int64_t expiry) {
  // 16 random bytes become the 32 hex digits that the check demands. Without random bytes the
  // token is empty.
  unsigned char nonce[kNonceHex / 2];
  if (RAND_bytes(nonce, sizeof nonce) != 1) return {};
  std::string expiryText = std::to_string(expiry);
  std::string nonceText = Hex(nonce, sizeof nonce);
  return expiryText + "." + nonceText + "." + Signature(key, sdkId, fbId, expiryText, nonceText);
}

std::optional<std::string> CheckSdkToken(std::string_view key, std::string_view sdkId, std::string_view fbId,
                                         std::string_view token, std::int64_t now) {
  if (key.empty()) return "the server holds no SDK key";
  std::size_t first = token.find('.');
  // Without a first dot this stays npos, so one test covers both missing dots.
  std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos) return "the SDK token is not a signed token";
  std::string_view expiryText = token.substr(0, first);
  // In "100.ab.cd" the dots are at 3 and 6, so the nonce is the 2 characters from 4. A third dot
  // would land in the signature and fail the hex test.
  std::string_view nonce = token.substr(first + 1, second - first - 1);
  std::string_view signature = token.substr(second + 1);
  std::int64_t expiry = 0;
  // from_chars stops at the first character that is no digit, so "12x" is caught by comparing the
  // end pointer, and a number too large for 64 bits by the error code.
  auto [end, ec] = std::from_chars(expiryText.data(), expiryText.data() + expiryText.size(), expiry);
  if (expiryText.empty() || expiryText.front() == '-' || ec != std::errc() ||
      end != expiryText.data() + expiryText.size() || nonce.size() != kNonceHex || !IsLowerHex(nonce) ||
      signature.size() != kSignatureHex || !IsLowerHex(signature))
    return "the SDK token is not a signed token";
  std::string expected = Signature(key, sdkId, fbId, expiryText, nonce);
  // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // sides. It also takes the same time wherever the first difference lies.
  if (expected.size() != signature.size() || CRYPTO_memcmp(expected.data(), signature.data(), signature.size()) != 0)
    return "the SDK token's signature does not match the account";
  // Tested after the signature, so only a token that was really signed is reported as expired.
  // With expiry 100 it passes at 99 and is refused at 100.
  if (expiry <= now) return "the SDK token has expired";
  return std::nullopt;
}

}  // namespace server
