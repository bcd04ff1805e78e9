/*
 * Composes rich text for the boards and the feed by wrapping pieces in colour tags. The decorating
 * calls end in AppendDecorated, with the colour taken from TeamColors, fixed white or the weapon
 * yellow. The event messages join a decorated name with server words held between translation
 * markers. Kill messages come in two forms: the Append functions add to the caller's buffer
 * without clearing it, and the returning ones call them on an empty string.
 */
#include "game/match/text/FeedText.h"

#include "game/localisation/Translator.h"
#include "game/match/text/TeamColors.h"

namespace game {
namespace {

std::string Tm(std::string_view key) { return Translator::PrepareTranslate(key); }

// " " + text, and a trailing space when asked. Built by appending: g++ 12
// at -O3 misreads the chained temporaries as overlapping copies (-Wrestrict).
std::string Spaced(const std::string& text, bool trailingSpace) {
  std::string out(" ");
  out += text;
  if (trailingSpace) out += ' ';
  return out;
}

}  // namespace

namespace {

// hex comes without the number sign, which the opening tag supplies. Pieces are copied as they
// are, and must not view into *out, whose storage can move as it grows.
void AppendDecorated(std::string* out, std::initializer_list<std::string_view> input, std::string_view hex) {
  *out += "<color=#";
  *out += hex;
  *out += ">";
  for (std::string_view piece : input) *out += piece;
  *out += "</color>";
}

}  // namespace

std::string FeedText::DecorateText(std::string_view input, std::string_view hex) {
  std::string out;
  // The two tags take 23 characters with a six-digit colour (8 + 6 + 1 before the input, 8 after),
  // so one reservation covers the result.
  out.reserve(input.size() + 24);
  AppendDecorated(&out, {input}, hex);
  return out;
}

void FeedText::AppendName(std::string* out, std::initializer_list<std::string_view> input, int team) {
  AppendDecorated(out, input, TeamColors::Hex(team));
}

void FeedText::AppendServerText(std::string* out, std::initializer_list<std::string_view> input) {
  AppendDecorated(out, input, "FFFFFF");
}

std::string FeedText::DecorateText(std::string_view input, const engine::Vec3& colour) {
  return DecorateText(input, TeamColors::ToHex(colour));
}

std::string FeedText::DecorateName(std::string_view name, int team) {
  return DecorateText(name, TeamColors::Hex(team));
}

std::string FeedText::DecorateServerText(std::string_view input) { return DecorateText(input, "FFFFFF"); }

namespace {

// Weapon names are pale yellow.
const std::string& WeaponsHex() {
  // Converted once, on the first call; later calls return the same string.
  static const std::string hex = TeamColors::ToHex(engine::Vec3(1.0f, 1.0f, 0.9f));
  return hex;
}

}  // namespace

std::string FeedText::DecorateWeaponsText(std::string_view input) { return DecorateText(input, WeaponsHex()); }

std::string FeedText::FeedEntry(std::string_view message) {
  std::string out;
  AppendFeedEntry(&out, message);
  return out;
}

void FeedText::AppendFeedEntry(std::string* out, std::string_view message) {
  *out += "<line-height=120%> <mark=#00000026 padding=\"20,20,10,10\">";
  *out += message;
  *out += "</mark> \n";
}

std::string FeedText::JoinedMessage(std::string_view name, int team) {
  // The words carry a space on both sides, inside the white part.
  return DecorateName(name, team) + DecorateServerText(Spaced(Tm("joined the game"), true));
}

std::string FeedText::LeftMessage(std::string_view name, int team) {
  // Here the space stands between the two coloured parts, and none follows the words.
  return DecorateName(name, team) + " " + DecorateServerText(Tm("left the game"));
}

std::string FeedText::ChangedTeamsMessage(std::string_view name, int team) {
  return DecorateName(name, team) + DecorateServerText(Spaced(Tm("changed teams"), false));
}

std::string FeedText::DiedMessage(std::string_view name, int team) {
  return DecorateName(name, team) + DecorateServerText(Spaced(Tm("died"), false));
}

std::string FeedText::BlewUpMessage(std::string_view sender, int senderTeam) {
  std::string out;
  AppendBlewUpMessage(&out, sender, senderTeam);
  return out;
}

std::string FeedText::BlewUpMessage(std::string_view sender, int senderTeam, std::string_view victim,
                                    int victimTeam) {
  std::string out;
  AppendBlewUpMessage(&out, sender, senderTeam, victim, victimTeam);
  return out;
}

std::string FeedText::KnockedOutMessage(std::string_view sender, int senderTeam, std::string_view victim,
                                        int victimTeam, std::string_view weaponKey) {
  std::string out;
  AppendKnockedOutMessage(&out, sender, senderTeam, victim, victimTeam, weaponKey);
  return out;
}

namespace {

// A translation marker around key: what Translator::PrepareTranslate makes.
constexpr std::string_view kMark{&Translator::kMarker, 1};

}  // namespace

// Ends with a space so that the overload with a victim can append the name directly.
void FeedText::AppendBlewUpMessage(std::string* out, std::string_view sender, int senderTeam) {
  AppendName(out, {sender}, senderTeam);
  // The markers enclose just the key; the spaces stay outside, so they are not part of the text to
  // translate.
  AppendServerText(out, {" ", kMark, "blew up", kMark, " "});
}

void FeedText::AppendBlewUpMessage(std::string* out, std::string_view sender, int senderTeam, std::string_view victim,
                                   int victimTeam) {
  AppendBlewUpMessage(out, sender, senderTeam);
  AppendName(out, {victim}, victimTeam);
}

void FeedText::AppendKnockedOutMessage(std::string* out, std::string_view sender, int senderTeam,
                                       std::string_view victim, int victimTeam, std::string_view weaponKey) {
  // Each call appends at the end, so the order here is the order of the sentence: sender, verb,
  // victim, weapon.
  AppendName(out, {sender}, senderTeam);
  AppendServerText(out, {" ", kMark, "knocked out", kMark, " "});
  AppendName(out, {victim}, victimTeam);
  AppendServerText(out, {" ", kMark, "using", kMark, " "});
  // The weapon key goes between markers too, so it is sent as a word to translate, not as a
  // finished name.
  AppendDecorated(out, {kMark, weaponKey, kMark}, WeaponsHex());
}

}  // namespace game
