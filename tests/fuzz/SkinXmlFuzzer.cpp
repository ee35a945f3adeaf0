// Outside bytes through the XML reader of the skin and the language files,
// parsed as the window builder and the language loader parse them, then
// walked over every element and attribute, as they walk it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <tinyxml2.h>

namespace {

// Iterative, as any walk over outside input must be: no recursion.
size_t WalkEveryElement(const tinyxml2::XMLDocument& document) {
  size_t seen = 0;
  std::vector<const tinyxml2::XMLElement*> pending;
  if (document.RootElement()) pending.push_back(document.RootElement());
  while (!pending.empty()) {
    const tinyxml2::XMLElement* element = pending.back();
    pending.pop_back();
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
      seen += attribute->Name()[0] != '\0';
      seen += attribute->Value()[0] != '\0';
    }
    if (const char* text = element->GetText()) seen += text[0] != '\0';
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      pending.push_back(child);
    }
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  tinyxml2::XMLDocument skin;  // the window builder's settings
  if (skin.Parse(text, size) == tinyxml2::XML_SUCCESS) WalkEveryElement(skin);
  tinyxml2::XMLDocument language(true, tinyxml2::PRESERVE_WHITESPACE);  // the language loader's
  if (language.Parse(text, size) == tinyxml2::XML_SUCCESS) WalkEveryElement(language);
  return 0;
}
