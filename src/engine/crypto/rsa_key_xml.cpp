/*
 * Reads and writes an RSA public key as XML, with Base64 doing the conversion of each number.
 */
#include "engine/crypto/rsa_key_xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include "engine/crypto/base64.h"

namespace engine {
namespace {

std::optional<std::string> ReadNumber(const pugi::xml_node& key, const char* name) {
  // A missing element gives empty text in pugixml, which decodes to no bytes and is caught by the
  // empty check below.
  std::string text = key.child(name).text().get();
  // Base64Decode refuses white space, so it goes first. The unsigned parameter matters: isspace is
  // undefined for negative char values.
  std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
  std::optional<std::string> bytes = Base64Decode(text);
  if (!bytes || bytes->empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<RsaPublicNumbers> ParseRsaKeyXml(std::string_view xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) return std::nullopt;
  pugi::xml_node key = document.child("RSAKeyValue");
  if (!key) return std::nullopt;
  std::optional<std::string> modulus = ReadNumber(key, "Modulus");
  std::optional<std::string> exponent = ReadNumber(key, "Exponent");
  if (!modulus || !exponent) return std::nullopt;
  return RsaPublicNumbers{std::move(*modulus), std::move(*exponent)};
}

std::string WriteRsaKeyXml(const RsaPublicNumbers& numbers) {
  // Nothing needs escaping, as the Base64 alphabet has no character special to XML.
  return "<RSAKeyValue><Modulus>" + Base64Encode(numbers.modulus) + "</Modulus><Exponent>" +
         Base64Encode(numbers.exponent) + "</Exponent></RSAKeyValue>";
}

}  // namespace engine
