#include "form_description.hpp"

#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("form description, line " + std::to_string(line) + ": " + what);
}

int ParseInt(std::string_view value, int line) {
  int result = 0;
  const auto* end = value.data() + value.size();
  const auto [ptr, error] = std::from_chars(value.data(), end, result);
  if (error != std::errc{} || ptr != end) {
    Fail(line, "not a whole number: " + std::string(value));
  }
  return result;
}

// A quoted string; '' stands for one quote.
std::string ParseString(std::string_view value, int line) {
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') {
    Fail(line, "not a quoted string: " + std::string(value));
  }
  std::string result;
  const std::string_view inner = value.substr(1, value.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\'') {
      if (i + 1 >= inner.size() || inner[i + 1] != '\'') {
        Fail(line, "stray quote in string");
      }
      ++i;
    }
    result += inner[i];
  }
  return result;
}

bool ParseBool(std::string_view value, int line) {
  if (value == "True") {
    return true;
  }
  if (value == "False") {
    return false;
  }
  Fail(line, "not True or False: " + std::string(value));
}

template <class T>
T ParseName(std::string_view value, const std::map<std::string_view, T>& names, int line) {
  const auto found = names.find(value);
  if (found == names.end()) {
    Fail(line, "unknown value " + std::string(value));
  }
  return found->second;
}

const std::map<std::string_view, TColor> kColors = {{"clBtnFace", TColor::clBtnFace},
                                                    {"clWindowText", TColor::clWindowText}};
const std::map<std::string_view, TFontStyles> kStyles = {{"[]", 0}, {"[fsBold]", fsBold}};
const std::map<std::string_view, int> kCharsets = {{"DEFAULT_CHARSET", DEFAULT_CHARSET}};
const std::map<std::string_view, TPosition> kPositions = {{"poDefault", TPosition::poDefault},
                                                          {"poDesigned", TPosition::poDesigned}};

using Setter = std::function<void(FormDescription&, std::string_view, int)>;

const std::map<std::string_view, Setter>& Setters() {
  static const std::map<std::string_view, Setter> setters = {
      {"Left", [](auto& d, auto v, int l) { d.Left = ParseInt(v, l); }},
      {"Top", [](auto& d, auto v, int l) { d.Top = ParseInt(v, l); }},
      {"ClientWidth", [](auto& d, auto v, int l) { d.ClientWidth = ParseInt(v, l); }},
      {"ClientHeight", [](auto& d, auto v, int l) { d.ClientHeight = ParseInt(v, l); }},
      {"Caption", [](auto& d, auto v, int l) { d.Caption = ParseString(v, l); }},
      {"Color", [](auto& d, auto v, int l) { d.Color = ParseName(v, kColors, l); }},
      {"Font.Charset", [](auto& d, auto v, int l) { d.FontCharset = ParseName(v, kCharsets, l); }},
      {"Font.Color", [](auto& d, auto v, int l) { d.FontColor = ParseName(v, kColors, l); }},
      {"Font.Height", [](auto& d, auto v, int l) { d.FontHeight = ParseInt(v, l); }},
      {"Font.Name", [](auto& d, auto v, int l) { d.FontName = ParseString(v, l); }},
      {"Font.Style", [](auto& d, auto v, int l) { d.FontStyle = ParseName(v, kStyles, l); }},
      // OnCreate runs once the form is made, which is what False asks; no other order exists.
      {"OldCreateOrder",
       [](auto&, auto v, int l) {
         if (ParseBool(v, l)) {
           Fail(l, "OldCreateOrder = True is not supported");
         }
       }},
      {"Position", [](auto& d, auto v, int l) { d.Position = ParseName(v, kPositions, l); }},
      {"PixelsPerInch", [](auto& d, auto v, int l) { d.PixelsPerInch = ParseInt(v, l); }},
      // The form font's height at the design resolution: forms are scaled by PixelsPerInch.
      {"TextHeight", [](auto&, auto v, int l) { ParseInt(v, l); }},
      {"OnCreate", [](auto& d, auto v, int) { d.OnCreate = v; }},
      {"OnResize", [](auto& d, auto v, int) { d.OnResize = v; }},
  };
  return setters;
}

}  // namespace

FormDescription ParseFormDescription(std::string_view text) {
  FormDescription description;
  bool inObject = false;
  bool ended = false;
  int line = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    ++line;
    const std::string_view content = Trim(raw);
    if (content.empty()) {
      continue;
    }
    if (ended) {
      Fail(line, "text after end");
    }
    if (!inObject) {
      constexpr std::string_view kObject = "object ";
      const auto colon = content.find(':');
      if (!content.starts_with(kObject) || colon == std::string_view::npos) {
        Fail(line, "expected 'object Name: TClass'");
      }
      description.Name = Trim(content.substr(kObject.size(), colon - kObject.size()));
      description.ClassName = Trim(content.substr(colon + 1));
      inObject = true;
      continue;
    }
    if (content == "end") {
      ended = true;
      continue;
    }
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) {
      Fail(line, "expected 'Property = Value'");
    }
    const std::string_view key = Trim(content.substr(0, equals));
    const auto setter = Setters().find(key);
    if (setter == Setters().end()) {
      Fail(line, "unknown property " + std::string(key));
    }
    setter->second(description, Trim(content.substr(equals + 1)), line);
  }
  if (!ended) {
    Fail(line, "missing end");
  }
  return description;
}

void ApplyFontDescription(const FormDescription& description, TFont& font) {
  font.SetName(description.FontName);
  font.SetHeight(description.FontHeight, description.PixelsPerInch);
  font.SetStyle(description.FontStyle);
  font.SetColor(description.FontColor);
  font.SetCharset(description.FontCharset);
}

}  // namespace platform
