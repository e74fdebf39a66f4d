// The level interface: one overlay canvas whose direct children are the
// windows (menu, game, win, lost, settings, shop and room upgrades), laid
// out on a 1080x1920 portrait reference that the canvas scaler expands to
// taller phones and to landscape windows. Colours follow the bedroom palette
// (sky blue to rose) with a gold for money; every button has a darker lip, a
// pressed tint and a label with a shadow; type over the scene has an outline.
#include <string>
#include <vector>

#include "tools/gen_content/content.h"
#include "tools/gen_interface/interface.h"

namespace duvetta::gen {
namespace {

// Source of the ids that references point to, for nodes ("id") and components ("$id") alike. It
// restarts at 0 for each template file, so ids are unique within a file but not across files. Node
// reads 0 as "no id", which is why numbering begins at 1. The numbers follow the order of the
// NewId calls, so moving a call renumbers the generated file.
int g_id = 0;
int NewId() { return ++g_id; }

Json V2(float x, float y) { return Json::array({x, y}); }
// The floats widen to doubles inside the JSON, and the writer narrows them again when printing, so
// 0.36f ends up in the file as 0.36.
Json Rgba(float r, float g, float b, float a = 1) { return Json::array({r, g, b, a}); }

const Json kWhite = Rgba(1, 1, 1), kInk = Rgba(0.2f, 0.2f, 0.38f), kInkSoft = Rgba(0.42f, 0.43f, 0.6f);
const Json kBlue = Rgba(0.36f, 0.57f, 0.97f), kBlueDark = Rgba(0.24f, 0.4f, 0.8f);
const Json kRose = Rgba(0.96f, 0.48f, 0.63f), kRoseDark = Rgba(0.79f, 0.32f, 0.48f);
const Json kGreen = Rgba(0.32f, 0.8f, 0.46f), kGreenDark = Rgba(0.2f, 0.6f, 0.33f);
const Json kGold = Rgba(1, 0.78f, 0.2f), kOutline = Rgba(0.16f, 0.13f, 0.34f, 0.85f);
const Json kOverlay = Rgba(0.1f, 0.08f, 0.22f, 0.6f);

// Text alignments and image kinds by their registered values.
constexpr int kMiddleLeft = 3, kMiddleCenter = 4, kMiddleRight = 5, kUpperCenter = 7;
// These go into the JSON as plain numbers. The writer checks enumeration values only when they are
// strings, so a wrong number here would not show up in its report.
constexpr int kFilled = 2;
constexpr int kVertical = 1, kFromTop = 1;  // fill method and origin

// Placement: anchors (both at one point unless stretched), position of the pivot, size.
struct Place {
  // Braces with four values leave the pivot in the middle; a piece that needs another pivot sets
  // it afterwards, as the money pill and the hint's hand do.
  Json anchorMin, anchorMax, position, size, pivot = V2(0.5f, 0.5f);
};
// Both anchors share one point, so w and h are the real size and x and y are measured from that
// point of the parent, y upwards. At(0.5f, 1, 0, -240, ...) lies 240 below the middle of the
// parent's top edge.
Place At(float ax, float ay, float x, float y, float w, float h) {
  return {V2(ax, ay), V2(ax, ay), V2(x, y), V2(w, h)};
}
Place Center(float x, float y, float w, float h) { return At(0.5f, 0.5f, x, y, w, h); }
// The anchors span the parent, so the size is a difference from the parent's size: zero covers it
// exactly, and -16 would leave 8 free on each side.
Place Fill() { return {V2(0, 0), V2(1, 1), V2(0, 0), V2(0, 0)}; }

// On a landscape screen the bed fills the middle from top to bottom (the level camera keeps
// its horizontal view), so the pieces that would sit on the sleepers move into two columns
// beside it, each at most a fifth of the screen wide.
// The shop's and the room's cards, with their small print, take a quarter.
constexpr float kLeftColumn = 0.11f, kRightColumn = 0.89f, kColumnShare = 0.2f;
constexpr float kWideRightColumn = 0.865f, kWideColumnShare = 0.25f;
// The piece's place on a landscape screen: anchored at (ax, ay), its pivot at (x, y) from there.
Json Landscape(Json node, float ax, float ay, float x, float y, float share = kColumnShare) {
  // The layout goes to the end of the component list, so the positions of the components before it
  // do not shift. The node is taken and returned by value, which is why callers assign the result
  // back.
  node["components"].push_back(
      {{"$type", "LandscapeLayout"}, {"anchor", V2(ax, ay)}, {"position", V2(x, y)}, {"maxWidthShare", share}});
  return node;
}

// Node puts this transform first in every component list, and Card relies on that when it resizes
// its title through components[0].
Json Rect(const Place& p) {
  return {{"$type", "RectTransform"}, {"anchorMin", p.anchorMin}, {"anchorMax", p.anchorMax},
          {"pivot", p.pivot},         {"sizeDelta", p.size},      {"anchoredPosition", p.position}};
}

// Builds every object of the interface. The transform is component 0 and the components passed in
// start at 1; several callers index into the result by these positions, so the order must not
// change. The id is written only when it is not 0, and children only when there are some. Keys
// keep the order in which they are set here, and anything a caller adds later, such as "active",
// follows them.
Json Node(const std::string& name, const Place& place, Json components = Json::array(), Json children = Json::array(),
          int id = 0) {
  Json o;
  if (id) o["id"] = id;
  o["name"] = name;
  // Written with Json::array because plain braces around a single JSON value may copy that value
  // instead of wrapping it in an array, depending on the compiler.
  Json all = Json::array({Rect(place)});
  for (Json& c : components) all.push_back(std::move(c));
  o["components"] = std::move(all);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

// raycast defaults to true, which suits faces and cards that should take touches. Decorative parts
// pass false so that a touch reaches what lies under them.
Json Rounded(const Json& color, float radius, bool raycast = true) {
  return {{"$type", "RoundedImage"},
          {"color", color},
          {"cornerRadius", radius},
          {"falloffDistance", 1.5f},
          {"raycastTarget", raycast}};
}
// A negative y drops the shadow below the shape; the buttons use that for their lip.
Json ShadowOf(const Json& color, float x, float y) {
  return {{"$type", "Shadow"}, {"effectColor", color}, {"effectDistance", V2(x, y)}};
}
Json OutlineOf(float width) {
  return {{"$type", "Outline"}, {"effectColor", kOutline}, {"effectDistance", V2(width, width)}};
}

Json Label(const std::string& name, const std::string& text, int size, const Json& color, const Place& place,
           int alignment = kMiddleCenter, Json effect = nullptr, int id = 0) {
  // The font size is the upper limit: best fit may shrink the text down to half of it, so a label
  // of 72 goes no lower than 36. The half is an integer division. A longer word therefore gets
  // smaller before it overflows its box.
  Json components = Json::array({{{"$type", "Text"},
                                  {"text", text},
                                  {"fontSize", size},
                                  {"color", color},
                                  {"alignment", alignment},
                                  {"wrap", false},
                                  {"bestFit", true},
                                  {"minSize", size / 2},
                                  {"raycastTarget", false}}});
  // The default nullptr becomes a JSON null, which means no effect. A null pushed into the list
  // would be an entry without a type.
  if (!effect.is_null()) components.push_back(std::move(effect));
  return Node(name, place, std::move(components), Json::array(), id);
}
// White type with an outline, for words that sit over the scene.
Json SceneLabel(const std::string& name, const std::string& text, int size, const Place& place, int id = 0) {
  return Label(name, text, size, kWhite, place, kMiddleCenter, OutlineOf(size > 80 ? 6.0f : 4.0f), id);
}

// The sprite name becomes a texture path, so "Coin" refers to sprites/Coin. Icons ignore touches,
// which leaves a press to the button around them.
Json Icon(const std::string& name, const std::string& sprite, const Json& color, const Place& place, int id = 0) {
  return Node(name, place,
              Json::array({{{"$type", "Image"},
                            {"sprite", {{"texture", "sprites/" + sprite}}},
                            {"color", color},
                            {"preserveAspect", true},
                            {"raycastTarget", false}}}),
              Json::array(), id);
}

// A pressable face with a darker lip under it; behaviour is the game component given.
Json ColorsBlock() {
  // Tints laid over the face's own colour: white leaves it as it is and the pressed grey darkens
  // it. One block therefore serves buttons of every colour, and the switches too.
  return {{"normalColor", kWhite},
          {"highlightedColor", Rgba(0.95f, 0.95f, 0.95f)},
          {"pressedColor", Rgba(0.78f, 0.78f, 0.8f)},
          {"selectedColor", kWhite},
          {"fadeDuration", 0.06f}};
}
Json ButtonNode(const std::string& name, const Place& place, const Json& face, const Json& lip, float radius,
                Json behaviour, Json children, int id = 0) {
  // With the transform in front, the finished node holds the rounded face at 1, the lip at 2, the
  // Button at 3 and the behaviour at 4. MenuWindow removes the Button by that index. A null
  // behaviour is left out.
  Json components =
      Json::array({Rounded(face, radius), ShadowOf(lip, 0, -12), {{"$type", "Button"}, {"colors", ColorsBlock()}}});
  if (!behaviour.is_null()) components.push_back(std::move(behaviour));
  return Node(name, place, std::move(components), std::move(children), id);
}
// A wide button: an icon on the left of a word.
Json WideButton(const std::string& name, const Place& place, const Json& face, const Json& lip, const std::string& word,
                const std::string& icon, Json behaviour, int id = 0) {
  // Every inner measure follows from the height. For 640 by 200 the icon is 100 wide and centred
  // at -320 + 124 = -196, so it ends at -146. The word is 640 - 260 = 380 wide and centred at 50,
  // so it starts at -140, just clear of the icon. A button that is short for its height leaves the
  // word little room.
  const float h = place.size[1].get<float>();
  // The icon is child 0 and the word child 1. The shop's back button turns child 0, and the room's
  // buy buttons give child 1 an id, so keep this order.
  Json children = Json::array(
      {Icon("Icon", icon, kWhite, Center(-place.size[0].get<float>() / 2 + h * 0.62f, 0, h * 0.5f, h * 0.5f)),
       Label("Label", word, int(h * 0.45f), kWhite, Center(h * 0.25f, 0, place.size[0].get<float>() - h * 1.3f, h),
             kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.25f), 0, -4))});
  return ButtonNode(name, place, face, lip, h * 0.32f, std::move(behaviour), std::move(children), id);
}
// A square button with an icon and an optional caption under it.
Json SquareButton(const std::string& name, const Place& place, const Json& face, const Json& lip,
                  const std::string& icon, const std::string& caption, Json behaviour, Json extra = Json::array()) {
  // The layout uses the width alone, so the place is expected to be square. With a caption and a
  // side of 200, the icon is 104 wide and raised by 20, reaching down to -32, and the caption's
  // box spans -84 to -40. Without a caption the icon grows to 116 and sits in the centre.
  const float s = place.size[0].get<float>();
  Json children = Json::array();
  if (caption.empty()) {
    children.push_back(Icon("Icon", icon, kWhite, Center(0, 0, s * 0.58f, s * 0.58f)));
  } else {
    children.push_back(Icon("Icon", icon, kWhite, Center(0, s * 0.1f, s * 0.52f, s * 0.52f)));
    children.push_back(Label("Caption", caption, int(s * 0.17f), kWhite, Center(0, -s * 0.31f, s, s * 0.22f),
                             kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.25f), 0, -3)));
  }
  // Extras such as the attention badge come after the icon and caption.
  for (Json& e : extra) children.push_back(std::move(e));
  return ButtonNode(name, place, face, lip, s * 0.28f, std::move(behaviour), std::move(children));
}

// The window component lands at index 1, right after the transform, with the extras behind it;
// WriteInterface fills in fields of the win window through that index. The node covers the whole
// canvas, so its children are anchored to the screen edges.
Json Window(const std::string& name, const char* type, Json children, Json extra = Json::array(),
            const char* kind = "UIWindow", int id = 0) {
  Json components = Json::array({{{"$type", kind}, {"windowType", type}}});
  for (Json& e : extra) components.push_back(std::move(e));
  return Node(name, Fill(), std::move(components), std::move(children), id);
}

// The dimmed scene behind a card; it also keeps touches off the scene.
Json Overlay() { return Node("Dim", Fill(), Json::array({{{"$type", "Image"}, {"color", kOverlay}}})); }

// A white card with a coloured ribbon across its top edge carrying a title.
Json Card(const Place& place, const Json& ribbon, Json title, Json children) {
  // Works in the card's own size, with the ribbon centred on the top edge. On a card of 880 by 900
  // the ribbon is about 581 wide and spans 375 to 525 from the card's centre, so its upper half
  // sticks out and content should stay below 375.
  const float w = place.size[0].get<float>(), h = place.size[1].get<float>();
  // Expects a title built with Fill(): on stretched anchors this takes 40 off each side. A title
  // anchored at one point would get a negative width instead.
  title["components"][0]["sizeDelta"] = V2(-80, 0);  // clear of the ribbon's rounded ends
  // The ribbon becomes child 0, so the children passed in start at 1. WinWindow depends on that
  // offset when it picks out the reward row.
  Json all = Json::array({Node("Ribbon", Center(0, h / 2, w * 0.66f, 150),
                               Json::array({Rounded(ribbon, 44), ShadowOf(Rgba(0.1f, 0.08f, 0.25f, 0.3f), 0, -10)}),
                               Json::array({std::move(title)}))});
  for (Json& c : children) all.push_back(std::move(c));
  return Node("Card", place,
              Json::array({Rounded(Rgba(1, 1, 1, 0.97f), 60), ShadowOf(Rgba(0.05f, 0.03f, 0.15f, 0.35f), 0, -18)}),
              std::move(all));
}

// The money counter: a pill with the coin, top right; its sparkle pops when money comes in.
Json MoneyPill() {
  // Each call takes fresh ids, so every window that shows money has its own counter with its own
  // label and sparkle.
  const int label = NewId(), sparkle = NewId();
  // The sparkle grows from nothing to 1.3 times its size in 0.18 seconds and shrinks back to
  // nothing at 0.7. Clamp holds the last key, so it stays invisible after the pop instead of
  // starting over.
  Json pop{{"$type", "Animator"},
           {"bindings", Json::array({{{"property", "UniformScale"},
                                      {"curve",
                                       {{"keys", Json::array({{{"time", 0}, {"value", 0}},
                                                              {{"time", 0.18f}, {"value", 1.3f}},
                                                              {{"time", 0.7f}, {"value", 0}}})},
                                        {"wrap", "Clamp"}}}}})}};
  Json sparkleNode = Icon("Sparkle", "Star", kGold, Center(-120, 20, 110, 110), sparkle);
  // Starts inactive, so no sparkle shows when a window opens; MoneyText gets the reference to it
  // as money_fx.
  sparkleNode["active"] = false;
  sparkleNode["components"].push_back(pop);
  Place place = At(1, 1, -36, -110, 340, 112);
  // With the pivot on the right edge, the pill ends 36 from the screen's side and extends 340 to
  // the left. With a centred pivot, part of it would lie off the screen.
  place.pivot = V2(1, 0.5f);
  return Node("Money", place,
              Json::array({Rounded(Rgba(0.14f, 0.12f, 0.3f, 0.55f), 56, false),
                           {{"$type", "MoneyText"}, {"moneyText", Ref(label)}, {"money_fx", Ref(sparkle)}}}),
              Json::array({Icon("Coin", "Coin", kWhite, At(0, 0.5f, 62, 0, 104, 104)),
                           Label("Amount", "0", 60, kWhite, At(1, 0.5f, -128, 0, 220, 100), kMiddleRight,
                                 ShadowOf(Rgba(0, 0, 0, 0.3f), 0, -4), label),
                           std::move(sparkleNode)}));
}

// An empty caption selects the larger centred icon. The button spans 44 to 188 from the left edge,
// the same spot and size as the close button of the room upgrades.
Json SettingsOpener() {
  return SquareButton("Settings Button", At(0, 1, 116, -110, 144, 144), kBlue, kBlueDark, "Gear", "",
                      {{"$type", "SettingsButton"}});
}

// "LEVEL n" in a rose pill; the manager writes the number.
Json LevelPill(const Place& place, int labelId) {
  // A radius of half the height makes the ends fully round: 42 for a pill 84 high. The caller
  // chooses the label's id because it also has to enter it in g_levelLabels.
  return Node("Level", place,
              Json::array({Rounded(kRose, place.size[1].get<float>() / 2, false), ShadowOf(kRoseDark, 0, -6)}),
              Json::array({Label("Label", "LEVEL 1", 46, kWhite, Fill(), kMiddleCenter,
                                 ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -3), labelId)}));
}

// A round pulse on a button until its window was opened once, with a red "!" badge.
Json Attention() {
  // One beat up to 1.1 and back takes 0.7 seconds; the last two keys hold size 1 until 1.4, so the
  // button rests for half of every loop. The animator is disabled in the file, and the caller adds
  // the "$id" through which the opening button refers to it.
  return {{"$type", "Animator"},
          {"$enabled", false},
          {"bindings", Json::array({{{"property", "UniformScale"},
                                     {"curve",
                                      {{"keys", Json::array({{{"time", 0}, {"value", 1}},
                                                             {{"time", 0.35f}, {"value", 1.1f}},
                                                             {{"time", 0.7f}, {"value", 1}},
                                                             {{"time", 1.4f}, {"value", 1}}})},
                                       {"wrap", "Loop"}}}}})}};
}
// Hidden: the button shows it while its window was never opened.
Json Badge(int id) {
  // Placed for a button with a side of 200: the badge spans 42 to 106 from its centre while the
  // button ends at 100, so it pokes 6 past the corner. A radius of 32 on a side of 64 makes it a
  // circle.
  Json badge =
      Node("Badge", Center(74, 74, 64, 64), Json::array({Rounded(Rgba(0.95f, 0.26f, 0.3f), 32, false), OutlineOf(3)}),
           Json::array({Label("Mark", "!", 44, kWhite, Fill())}), id);
  badge["active"] = false;
  return badge;
}

// Ids of the labels that show the level number, entered by each window function that has one.
// WriteInterface clears the list before building the windows and passes it to the UIManager
// afterwards; a label not entered here is missing from the manager's list.
std::vector<int> g_levelLabels;

Json MenuWindow() {
  // The ids are taken before any node exists, so a component can refer to a node that is built
  // further down.
  const int level = NewId(), shopBadge = NewId(), upgradeBadge = NewId(), holder = NewId(), portrait = NewId();
  const int shopAnimator = NewId(), upgradeAnimator = NewId();
  g_levelLabels.push_back(level);
  Json shopAnim = Attention(), upgradeAnim = Attention();
  // "$id" names a component, whereas "id" names a node. The same value has to appear in the
  // button's _animator reference, so the two are set from one variable.
  shopAnim["$id"] = shopAnimator;
  upgradeAnim["$id"] = upgradeAnimator;
  Json shop =
      SquareButton("Shop Button", At(0.5f, 0, -330, 190, 200, 200), kRose, kRoseDark, "Bag", "SHOP",
                   {{"$type", "OpenShopButton"}, {"_animator", Ref(shopAnimator)}, {"attentionObject", Ref(shopBadge)}},
                   Json::array({Badge(shopBadge)}));
  shop["components"].push_back(shopAnim);
  Json upgrade = SquareButton("Upgrade Button", At(0.5f, 0, 330, 190, 200, 200), kBlue, kBlueDark, "Hammer", "ROOM",
                              {{"$type", "OpenUpgradeWindowButton"},
                               {"_animator", Ref(upgradeAnimator)},
                               {"attentionObject", Ref(upgradeBadge)}},
                              Json::array({Badge(upgradeBadge)}));
  upgrade["components"].push_back(upgradeAnim);
  // In the right column the pieces stack from the bottom up: play at 330, these two at 700, the
  // character at 1000. At -125 and 125 with a width of 200 each, the pair leaves a gap of 50
  // between them.
  shop = Landscape(std::move(shop), kRightColumn, 0, -125, 700);
  upgrade = Landscape(std::move(upgrade), kRightColumn, 0, 125, 700);
  // The shop and upgrade animators are components on the buttons themselves: give them ids there.
  Json avatar =
      Node("Character", At(0.5f, 0, 0, 190, 200, 200),
           Json::array({Rounded(kWhite, 100, false),
                        ShadowOf(Rgba(0.1f, 0.08f, 0.25f, 0.35f), 0, -10),
                        {{"$type", "CurrentCharacterSpriteSetter"}, {"characterSpriteImage", Ref(portrait)}}}),
           Json::array(
               {Node("Portrait Frame", Center(0, 0, 176, 176), Json::array({Rounded(Rgba(0.86f, 0.92f, 1), 88, false)}),
                     Json::array({Icon("Portrait", "Portrait", kWhite, Center(0, 0, 164, 164), portrait)}))}));
  // Empty and inactive, so a node placed under it does not show. PlayButton receives it as
  // parentAfterPress.
  Json pressedHolder = Node("Play Pressed", Fill(), Json::array(), Json::array(), holder);
  pressedHolder["active"] = false;
  // The erase that follows counts on ButtonNode's order, in which index 3 is the Button and index
  // 4 the PlayButton. Another component put in front of them would make it remove the wrong one.
  Json play = WideButton("Play Button", At(0.5f, 0, 0, 450, 640, 200), kGreen, kGreenDark, "PLAY", "Play",
                         {{"$type", "PlayButton"}, {"parentAfterPress", Ref(holder)}});
  // It starts the level on the press itself, so it carries no Button: the interface hands a
  // press to the first handler of an object only, and the level start is the feedback.
  play["components"].erase(3);
  play = Landscape(std::move(play), kRightColumn, 0, 0, 330);
  avatar = Landscape(std::move(avatar), kRightColumn, 0, 0, 1000);
  // The title and level pill move to the left column in landscape and the buttons and character to
  // the right, while the settings button and the money keep their corners.
  return Window("Menu", "Menu",
                Json::array({SettingsOpener(), MoneyPill(),
                             Landscape(Label("Title", "Duvetta", 190, kWhite, At(0.5f, 1, 0, -350, 1000, 240),
                                             kMiddleCenter, OutlineOf(7)),
                                       kLeftColumn, 1, 0, -330),
                             Landscape(LevelPill(At(0.5f, 1, 0, -525, 300, 84), level), kLeftColumn, 1, 0, -540),
                             std::move(play), std::move(shop), std::move(avatar), std::move(upgrade),
                             std::move(pressedHolder)}));
}

Json GameWindow(const Json& barGradient) {
  // The fill, the labels, the hint and the joystick are all referred to by components on other
  // nodes or on the window, so their ids are settled first.
  const int level = NewId(), seconds = NewId(), fill = NewId(), goal = NewId(), ticker = NewId();
  const int hintId = NewId(), stickId = NewId(), knob = NewId(), counts = NewId(), goalGroup = NewId(),
            handGroup = NewId();
  g_levelLabels.push_back(level);
  // The bar says what it counts ("PARTNERS OFF 0/1") over its fill.
  Json countsLabel = SceneLabel("Counts", "", 38, Fill(), counts);
  // The label component sits on the very node it refers to, so Ref(counts) points back to its own
  // object.
  countsLabel["components"].push_back({{"$type", "LevelProgressLabel"}, {"label", Ref(counts)}});
  // Both references of the progress component name the Fill node, because that node carries the
  // filled image as well as the gradient effect. The fill is inset by 8 on each side, and its
  // corner radius of 22 is the bar's 30 less that 8, so the two outlines stay parallel. It starts
  // at a fill amount of 0.
  Json bar =
      Node("Progress Bar", At(0.5f, 1, 0, -240, 780, 60),
           Json::array({Rounded(Rgba(0.12f, 0.1f, 0.3f, 0.45f), 30, false),
                        OutlineOf(3),
                        {{"$type", "LevelProgessBar"}, {"progressImage", Ref(fill)}, {"progressbarGradient", Ref(fill)}}}),
           Json::array({Node("Fill", {V2(0, 0), V2(1, 1), V2(0, 0), V2(-16, -16)},
                             Json::array({{{"$type", "RoundedImage"},
                                           {"color", kWhite},
                                           {"cornerRadius", 22},
                                           {"type", kFilled},
                                           {"fillMethod", 0},
                                           {"fillAmount", 0},
                                           {"raycastTarget", false}},
                                          {{"$type", "GradientEffect"}, {"gradient", barGradient}}}),
                             Json::array(), fill),
                        std::move(countsLabel)}));
  Json timer = Node("Seconds", At(0.5f, 1, 0, -330, 300, 80),
                    Json::array({{{"$type", "SecondsTimerText"}, {"secondsText", Ref(seconds)}}}),
                    Json::array({SceneLabel("Label", "00:30", 64, Fill(), seconds)}));
  // The goal, over the hint's hand; it fades a few seconds into the level.
  Json goalFade{{"$type", "CanvasGroup"}, {"$id", goalGroup}, {"blocksRaycasts", false}};
  // The fade works on the CanvasGroup of this same node, found through its "$id": after a delay of
  // 3 seconds it takes 0.6. The group does not block raycasts, so a swipe that begins on the words
  // is not caught by them.
  Json goalText =
      Node("Goal", At(0.5f, 1, 0, -425, 1000, 100),
           Json::array({{{"$type", "GoalTextSetter"}, {"text", Ref(goal)}},
                        goalFade,
                        {{"$type", "FadeOutInLevel"}, {"group", Ref(goalGroup)}, {"delay", 3}, {"duration", 0.6f}}}),
           Json::array({SceneLabel("Label", "Throw them off the bed!", 66, Fill(), goal)}));
  goalText = Landscape(std::move(goalText), kLeftColumn, 1, 0, -330);
  // The Mask on the strip clips the text node that moves inside it. TickerText sits on the text
  // node itself, so its reference points to its own object.
  Json tickerStrip =
      Node("Clock Ticker", At(0.5f, 1, 0, -525, 700, 72),
           Json::array({Rounded(Rgba(0.1f, 0.08f, 0.2f, 0.6f), 20, false), {{"$type", "Mask"}}}),
           Json::array({Node("Text", Center(0, 0, 660, 72),
                             Json::array({{{"$type", "Text"},
                                           {"text", "Level 1      WAKE UP PLEASE"},
                                           {"fontSize", 40},
                                           {"color", Rgba(1, 0.82f, 0.35f)},
                                           {"alignment", kMiddleCenter},
                                           {"wrap", false},
                                           {"raycastTarget", false}},
                                          {{"$type", "TickerText"}, {"text", Ref(ticker)}, {"scrollSpeed", 220}}}),
                             Json::array(), ticker)}));
  // In landscape the goal at -330 and this strip at -460 share the left column, measured from the
  // top. The level pill, progress bar and timer have no landscape place of their own and stay at
  // the top centre.
  tickerStrip = Landscape(std::move(tickerStrip), kLeftColumn, 1, 0, -460);
  // The hint over the whole screen: a finger that drags the player's limb to the partner (the
  // hand places itself, its pivot on the fingertip), and "SWIPE TO FIGHT!" low on the screen.
  Place handPlace = Center(0, 0, 170, 170);
  // Given as fractions of the 170 square from its lower left corner, so the hand's position refers
  // to a point about 78 to the right and 155 up.
  handPlace.pivot = V2(0.46f, 0.91f);
  Json hand = Icon("Hand", "Hand", kWhite, handPlace);
  hand["components"].push_back(OutlineOf(4));
  // The hand is invisible until its group's alpha is raised; TutorHand gets that group. Not
  // blocking raycasts matters here, since the hand lies where the player is meant to drag.
  hand["components"].push_back({{"$type", "CanvasGroup"}, {"$id", handGroup}, {"alpha", 0}, {"blocksRaycasts", false}});
  hand["components"].push_back({{"$type", "TutorHand"}, {"group", Ref(handGroup)}});
  Json hint =
      Node("Tutorial", Fill(), Json::array({{{"$type", "TutorController"}}}),
           Json::array({std::move(hand), SceneLabel("Label", "SWIPE TO FIGHT!", 70, At(0.5f, 0, 0, 210, 900, 100))}),
           hintId);
  // The joystick: a translucent ring low in the middle with a white knob; shown instead of the
  // swipe hint while the player is steered by it.
  Json stick =
      Node("Joystick", At(0.5f, 0, 0, 330, 400, 400),
           Json::array({Rounded(Rgba(0.12f, 0.1f, 0.3f, 0.35f), 200),
                        OutlineOf(4),
                        {{"$type", "Joystick"}, {"handle", Ref(knob)}, {"handleRange", 0.75f}, {"deadZone", 0.1f}}}),
           Json::array({Node("Knob", Center(0, 0, 170, 170),
                             Json::array({Rounded(Rgba(1, 1, 1, 0.9f), 85, false),
                                          ShadowOf(Rgba(0.1f, 0.08f, 0.25f, 0.35f), 0, -8)}),
                             Json::array(), knob)}),
           stickId);
  // The hint is active in the file and the joystick is not, so swiping is the starting state.
  // JoystickControlUI on the window refers to both.
  stick["active"] = false;
  return Window(
      "Game", "Game",
      Json::array({SettingsOpener(), MoneyPill(), LevelPill(At(0.5f, 1, 0, -110, 300, 84), level), std::move(bar),
                   std::move(timer), std::move(goalText), std::move(tickerStrip), std::move(hint), std::move(stick)}),
      Json::array({{{"$type", "JoystickControlUI"}, {"joystickObject", Ref(stickId)}, {"swipeHint", Ref(hintId)}}}));
}

// The middle star is larger and sits 30 higher than its neighbours. It spans -100 to 100 and the
// left one -245 to -95, so they overlap by 5 and read as one group.
Json Stars() {
  return Node("Stars", Center(0, 160, 600, 200), Json::array(),
              Json::array({Icon("Star Left", "Star", kGold, Center(-170, -10, 150, 150)),
                           Icon("Star Middle", "Star", kGold, Center(0, 20, 200, 200)),
                           Icon("Star Right", "Star", kGold, Center(170, -10, 150, 150))}));
}

Json WinWindow() {
  // The id in next goes on the next-level button. WriteInterface later finds that button by its
  // name and reads this id from it, so the button needs both.
  const int level = NewId(), reward = NewId(), next = NewId();
  g_levelLabels.push_back(level);
  // The next character to open: its picture, darkened from the top by the share still missing.
  const int content = NewId(), picture = NewId(), shade = NewId(), percent = NewId();
  // A flat tint over the portrait that starts at a fill amount of 1, covering it completely. At
  // 0.4 it would cover the upper 80 of the 200 and leave the rest of the picture clear.
  Json shadeImage{{"$type", "Image"},        {"color", Rgba(0.2f, 0.2f, 0.4f, 0.82f)},
                  {"preserveAspect", true},  {"type", kFilled},
                  {"fillMethod", kVertical}, {"fillOrigin", kFromTop},
                  {"fillAmount", 1},         {"raycastTarget", false}};
  // The offsets count from the left edge of a panel 760 wide: the portrait frame spans 30 to 240
  // and both texts 270 to 730.
  Json progressPanel =
      Node("Progress", Fill(), Json::array({Rounded(Rgba(0.92f, 0.94f, 1), 40, false)}),
           Json::array({Node("Portrait Frame", At(0, 0.5f, 135, 0, 210, 210), Json::array({Rounded(kWhite, 44, false)}),
                             Json::array({Icon("Next Character", "Portrait", kWhite, Center(0, 0, 200, 200), picture),
                                          Node("Missing", Center(0, 0, 200, 200), Json::array({shadeImage}),
                                               Json::array(), shade)})),
                        Label("Title", "NEW CHARACTER", 46, kInk, At(0, 0.5f, 500, 50, 460, 70), kMiddleCenter),
                        Label("Percent", "0%", 96, kRose, At(0, 0.5f, 500, -40, 460, 110), kMiddleCenter,
                              ShadowOf(kRoseDark, 0, -5), percent)}),
           content);
  // The component sits on this outer node and refers to the panel inside as its content. Hiding
  // the panel therefore leaves the component's own node active.
  Json progress = Node("New Character Progress", Center(0, -255, 760, 250),
                       Json::array({{{"$type", "NewCharacterProgressUI"},
                                     {"config", AssetRef("ui/CanvasConfig")},
                                     {"progressContent", Ref(content)},
                                     {"nextCharacterImage", Ref(picture)},
                                     {"progressFillImage", Ref(shade)},
                                     {"progressText", Ref(percent)}}}),
                       Json::array({std::move(progressPanel)}));
  Json card =
      Card(Center(0, 140, 880, 900), kRose,
           Label("Label", "LEVEL 1", 72, kWhite, Fill(), kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4), level),
           Json::array({Label("Complete", "COMPLETE!", 96, kInk, Center(0, 300, 800, 120)), Stars(),
                        Node("Reward", Center(0, -15, 520, 150), Json::array({Rounded(Rgba(1, 0.96f, 0.84f), 75, false)}),
                             Json::array({Icon("Coin", "Coin", kWhite, At(0, 0.5f, 95, 0, 130, 130)),
                                          Label("Amount", "+0", 96, Rgba(0.85f, 0.55f, 0.08f),
                                                At(0, 0.5f, 320, 0, 320, 130), kMiddleCenter, nullptr, reward)})),
                        std::move(progress)}));
  // Index 3 is the reward row: the ribbon is 0, COMPLETE! is 1 and the stars are 2. Adding a child
  // to the card ahead of the row shifts this index.
  card["children"][3]["components"].push_back({{"$type", "LevelRewardText"}, {"text", Ref(reward)}});
  Json nextButton = WideButton("Next Level Button", At(0.5f, 0, 0, 330, 640, 200), kGreen, kGreenDark, "NEXT", "Play",
                               {{"$type", "NextLevelButton"}}, next);
  // The card is anchored to the middle of the column's height and the button to its bottom, so the
  // space between them varies with the height of the screen.
  card = Landscape(std::move(card), kRightColumn, 0.5f, 0, 60);
  nextButton = Landscape(std::move(nextButton), kRightColumn, 0, 0, 330);
  // The one window with its own component kind. Its nextLevelButton and config fields are not set
  // here; WriteInterface adds them once all windows are built. The overlay comes first so that the
  // card, button and money lie over the dimming.
  return Window("Win", "Win", Json::array({Overlay(), std::move(card), std::move(nextButton), MoneyPill()}),
                Json::array(), "WinWindow");
}

// Shares the win window's arrangement but uses the plain window kind, so nothing has to be filled
// in afterwards. The level number is shown in the card's ribbon.
Json LostWindow() {
  const int level = NewId();
  g_levelLabels.push_back(level);
  Json card =
      Card(Center(0, 160, 880, 560), kBlue,
           Label("Label", "LEVEL 1", 72, kWhite, Fill(), kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4), level),
           Json::array({Label("Failed", "FAILED", 120, kInk, Center(0, 40, 800, 150)),
                        Label("Why", "You fell off the bed!", 54, kInkSoft, Center(0, -110, 800, 80))}));
  Json retry = WideButton("Restart Button", At(0.5f, 0, 0, 330, 640, 200), kBlue, kBlueDark, "RETRY", "Restart",
                          {{"$type", "RestartButton"}});
  card = Landscape(std::move(card), kRightColumn, 0.5f, 0, 60);
  retry = Landscape(std::move(retry), kRightColumn, 0, 0, 330);
  return Window("Lost", "Lost", Json::array({Overlay(), std::move(card), std::move(retry), MoneyPill()}));
}

// A row of the settings card: an icon disc, a word and an on/off switch.
Json SettingsRow(const std::string& word, const std::string& icon, float y, int toggleId) {
  // The ids of the two looks stay inside the row, but the switch's own id comes from the caller,
  // because the SettingsController on the window must refer to it.
  const int on = NewId(), off = NewId();
  // The switch is 200 by 96 and its knob 80. On puts the knob at 112 to 192 and Off at 8 to 88, so
  // both leave a margin of 8. The two looks are complete siblings, and SettingsToggle gets a
  // reference to each.
  Json onState = Node("On", Fill(), Json::array({Rounded(kGreen, 48, false)}),
                      Json::array({Node("Knob", At(1, 0.5f, -48, 0, 80, 80),
                                        Json::array({Rounded(kWhite, 40, false), ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4)})),
                                   Label("Word", "ON", 36, kWhite, At(0, 0.5f, 60, 0, 90, 60))}),
                      on);
  Json offState = Node("Off", Fill(), Json::array({Rounded(Rgba(0.78f, 0.8f, 0.88f), 48, false)}),
                       Json::array({Node("Knob", At(0, 0.5f, 48, 0, 80, 80),
                                         Json::array({Rounded(kWhite, 40, false), ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4)})),
                                    Label("Word", "OFF", 36, kWhite, At(1, 0.5f, -62, 0, 90, 60))}),
                       off);
  // The fully transparent image is there to take the press: every part of the two looks ignores
  // touches, so without it nothing on the switch could be hit. When the Toggle changes, it calls
  // SetIsOnState of the SettingsToggle on this same node and passes the new value along.
  Json toggle = Node("Switch", At(1, 0.5f, -150, 0, 200, 96),
                     Json::array({{{"$type", "Image"}, {"color", Rgba(1, 1, 1, 0)}},
                                  {{"$type", "Toggle"},
                                   {"colors", ColorsBlock()},
                                   {"onValueChanged",
                                    {{"calls", Json::array({{{"target", Ref(toggleId)},
                                                             {"component", "SettingsToggle"},
                                                             {"method", "SetIsOnState"},
                                                             {"passValue", true}}})}}}},
                                  {{"$type", "SettingsToggle"}, {"toggleOnGo", Ref(on)}, {"toggleOffGo", Ref(off)}}}),
                     Json::array({std::move(onState), std::move(offState)}), toggleId);
  // Across the row's 760 the disc spans 10 to 140, the word 160 to 500 and the switch 510 to 710,
  // so a longer word shrinks to fit instead of running into the switch.
  return Node(word, Center(0, y, 760, 150), Json::array(),
              Json::array({Node("Disc", At(0, 0.5f, 75, 0, 130, 130), Json::array({Rounded(kBlue, 65, false)}),
                                Json::array({Icon("Icon", icon, kWhite, Center(0, 0, 84, 84))})),
                           Label("Word", word, 56, kInk, At(0, 0.5f, 330, 0, 340, 90), kMiddleLeft), std::move(toggle)}));
}

Json SettingsWindow() {
  const int sound = NewId(), music = NewId(), vibration = NewId();
  Json close = SquareButton("Close Button", At(1, 1, -76, -70, 120, 120), kRose, kRoseDark, "Close", "",
                            {{"$type", "CloseSettingsButton"}});
  // The rows are 150 high and stand 180 apart, which leaves 30 between them. This card has no
  // landscape place, so it stays in the centre on every screen.
  Json card = Card(Center(0, 40, 880, 860), kRose,
                   Label("Label", "SETTINGS", 72, kWhite, Fill(), kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4)),
                   Json::array({SettingsRow("SOUND", "Speaker", 200, sound), SettingsRow("MUSIC", "Note", 20, music),
                                SettingsRow("VIBRATION", "Vibration", -160, vibration), std::move(close),
                                Label("Paused", "GAME PAUSED", 40, kInkSoft, Center(0, -330, 700, 60))}));
  return Window("Settings", "Settings", Json::array({Overlay(), std::move(card)}),
                Json::array({{{"$type", "SettingsController"},
                              {"soundToggle", Ref(sound)},
                              {"musicToggle", Ref(music)},
                              {"vibrationToggle", Ref(vibration)}}}));
}

// The collection's cell: the character's picture (unlocked), a lock with the level that opens
// it (locked), and a gold ring with a tick and a warm gradient (selected).
Json CollectionItemTemplate() {
  // This template is a file of its own, so its ids start again at 1. Calling this while the
  // interface is still being built would hand out ids that are already in use there.
  g_id = 0;
  const int root = NewId(), portrait = NewId(), locked = NewId(), level = NewId(), selected = NewId();
  Json lockedNode =
      Node("Locked", Fill(), Json::array({Rounded(Rgba(0.8f, 0.83f, 0.93f), 36, false)}),
           Json::array({Icon("Lock", "Lock", kInkSoft, Center(0, 22, 96, 96)),
                        Label("Level", "LEVEL 1", 38, kInk, Center(0, -66, 180, 50), kMiddleCenter, nullptr, level)}),
           locked);
  Json selectedNode =
      Node("Selected", Fill(),
           Json::array({{{"$type", "RoundedImage"},
                         {"color", kGold},
                         {"cornerRadius", 36},
                         {"borderWidth", 9},
                         {"falloffDistance", 1.5f},
                         {"raycastTarget", false}}}),
           Json::array({Node("Tick", At(1, 1, -18, -18, 56, 56), Json::array({Rounded(kGreen, 28, false), OutlineOf(3)}),
                             Json::array({Icon("Icon", "Check", kWhite, Center(0, 0, 40, 40))}))}),
           selected);
  // The locked cover stays active in the file and the selected look does not.
  // CharactersCollectionItem gets a list of nodes for each state.
  selectedNode["active"] = false;
  const Json warm{{"colorKeys", Json::array({{{"color", Color3(1, 0.8f, 0.38f)}, {"time", 0}},
                                             {{"color", Color3(1, 0.96f, 0.82f)}, {"time", 1}}})},
                  {"alphaKeys", Json::array({{{"alpha", 1}, {"time", 0}}, {{"alpha", 1}, {"time", 1}}})},
                  {"mode", 0}};
  // The gradient effect starts disabled and belongs to the selected state. The selectedGradient
  // reference names a component besides the id, because it means the effect on the root node and
  // not the node itself.
  Json components = Json::array(
      {Rounded(Rgba(0.94f, 0.96f, 1), 36),
       ShadowOf(Rgba(0.55f, 0.6f, 0.8f, 0.6f), 0, -8),
       {{"$type", "Button"}, {"colors", ColorsBlock()}},
       {{"$type", "GradientEffect"}, {"$enabled", false}, {"direction", 1 /* Vertical */}, {"gradient", warm}},
       {{"$type", "CharactersCollectionItem"},
        {"itemSpriteImage", Ref(portrait)},
        {"openOnLevelText", Ref(level)},
        {"activateOnUnlocked", Json::array({Ref(portrait)})},
        {"activateOnLocked", Json::array({Ref(locked)})},
        {"activateOnSelected", Json::array({Ref(selected)})},
        {"selectedGradient", {{"ref", root}, {"component", "GradientEffect"}}}}});
  // The size equals the cell size of the shop's grid, so change both together. The portrait comes
  // first, then the locked cover over it, then the selection ring on top.
  Json item = Node("Character Item", Center(0, 0, 200, 215), std::move(components),
                   Json::array({Icon("Portrait", "Portrait", kWhite, Center(0, 4, 190, 190), portrait),
                                std::move(lockedNode), std::move(selectedNode)}),
                   root);
  // The mark of a template file's root object. The writer's filter looks at components and
  // children, not at this key.
  item["$type"] = "Template";
  return item;
}

// The shop: the character collection on a card low on the screen, so the bed above shows the
// character picked at once.
Json ShopWindow() {
  const int grid = NewId();
  // Sized for four columns and two rows with gaps of 18: 854 by 448. In the card it spans 184 down
  // to -264, which stays below the ribbon's lower edge at 225 and above the card's bottom at -300.
  // It has no children in the file; the controller on the window gets it as the parent, together
  // with the template for the cells.
  Json gridNode = Node("Characters", Center(0, -40, 4 * 200 + 3 * 18, 2 * 215 + 18),
                       Json::array({{{"$type", "GridLayoutGroup"},
                                     {"cellSize", V2(200, 215)},
                                     {"spacing", V2(18, 18)},
                                     {"columns", 4},
                                     {"childAlignment", kUpperCenter}}}),
                       Json::array(), grid);
  // There is no overlay in this window, so the scene stays undimmed. The card reaches from 140 to
  // 740 below the screen's centre and leaves the upper half free.
  Json card = Card(Center(0, -440, 960, 600), kRose,
                   Label("Label", "CHARACTERS", 68, kWhite, Fill(), kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4)),
                   Json::array({std::move(gridNode)}));
  Json back = WideButton("Back Button", At(0.5f, 0, 0, 125, 520, 150), kBlue, kBlueDark, "BACK", "Play",
                         {{"$type", "OpenPreviousWindowButton"}});
  // Child 0 is the icon WideButton made. Half a turn makes the Play picture point the other way,
  // so no separate back sprite is needed.
  back["children"][0]["rotation"] = Json::array({0, 0, 180});
  card = Landscape(std::move(card), kWideRightColumn, 0.5f, 0, 40, kWideColumnShare);
  back = Landscape(std::move(back), kWideRightColumn, 0, 0, 125, kWideColumnShare);
  return Window("Shop", "Shop", Json::array({std::move(card), std::move(back), MoneyPill()}),
                Json::array({{{"$type", "CharactersCollectionController"},
                              {"characterCollectionItemsParent", Ref(grid)},
                              {"characterCollectionItemPrefab", TemplateRef("ui/CharactersCollectionItem")}}}));
}

// The room upgrades over the room itself: a close button and the money at the top, a card at
// the bottom with a preview and a buy button for each room variant. The buy buttons refresh
// their price whenever the money changes, and hiding the window returns the room to its
// bought look ("UPGRADE_WINDOW_CLOSED").
Json RoomVariantColumn(const std::string& variant, const std::string& word, float x, const Json& face, const Json& lip,
                       int noticeId, int& buyId) {
  // Hands the buy button's id back through buyId, because the window's price refresh has to target
  // that button. Both columns receive the same noticeId and so share one notice.
  const int outline = NewId(), price = NewId();
  buyId = NewId();
  // The ring is 470 by 182 around a button of 440 by 150, so it stands out by about 15 on each
  // side. With the columns at -250 and 250 the two rings still keep 30 between them.
  Json ring = Node("Outline", Center(0, 0, 470, 182),
                   Json::array({{{"$type", "RoundedImage"},
                                 {"color", Rgba(1, 0.78f, 0.2f, 0.75f)},
                                 {"cornerRadius", 60},
                                 {"borderWidth", 6},
                                 {"falloffDistance", 1},
                                 {"raycastTarget", false}}}),
                   Json::array(), outline);
  Json preview = WideButton("Preview " + word, Center(x, 40, 440, 150), face, lip, word, "Eye",
                            {{"$type", "RoomPreviewButton"}, {"roomID", variant}, {"outlineImage", Ref(outline)}});
  preview["children"].push_back(std::move(ring));
  // A white face tinted green, and grey while the money falls short: plainly disabled.
  Json buy = WideButton("Buy " + word, Center(x, -150, 440, 150), kWhite, Rgba(0.1f, 0.12f, 0.2f, 0.3f), "200", "Coin",
                        {{"$type", "RoomUpgradeButton"},
                         {"roomID", variant},
                         {"costText", Ref(price)},
                         {"notEnoughMoneyNotice", Ref(noticeId)}},
                        buyId);
  // WideButton has no parameter for the word's id, so it is set afterwards on child 1, the label.
  // Without it the costText reference would have no target. The "200" given above is a placeholder
  // for the price.
  buy["children"][1]["id"] = price;
  // Replaces the whole tint block, because the shared one has no disabled colour. The Button is
  // looked up by its type, so this does not depend on the component order.
  for (Json& c : buy["components"])
    if (c["$type"] == "Button")
      c["colors"] = {{"normalColor", kGreen},
                     {"highlightedColor", Rgba(0.3f, 0.76f, 0.44f)},
                     {"pressedColor", Rgba(0.25f, 0.63f, 0.36f)},
                     {"selectedColor", kGreen},
                     {"disabledColor", Rgba(0.7f, 0.71f, 0.76f)},
                     {"fadeDuration", 0.06f}};
  // The column's node covers the whole card, so the x offsets of its buttons are measured from the
  // card's centre.
  return Node(word, Fill(), Json::array(), Json::array({std::move(preview), std::move(buy)}));
}

Json RoomUpgradesWindow() {
  // RoomVariantColumn fills these in by reference. Both columns must be built before the price
  // refresh below, which would otherwise refer to id 0.
  int buyCosy = 0, buyModern = 0;
  const int notice = NewId();
  Json cosy = RoomVariantColumn(RoomVariants::kCosy, "COSY", -250, Rgba(0.9f, 0.55f, 0.42f), Rgba(0.74f, 0.4f, 0.3f),
                                notice, buyCosy);
  Json modern = RoomVariantColumn(RoomVariants::kModern, "MODERN", 250, Rgba(0.24f, 0.55f, 0.6f),
                                  Rgba(0.15f, 0.4f, 0.45f), notice, buyModern);
  // What a press on a price the money does not cover says, over the card for a moment.
  Json noticeNode = Node("Not Enough Coins", At(0.5f, 0, 0, 800, 640, 110),
                         Json::array({Rounded(Rgba(0.14f, 0.12f, 0.3f, 0.88f), 55, false),
                                      {{"$type", "CanvasGroup"}, {"blocksRaycasts", false}}}),
                         Json::array({Icon("Coin", "Coin", kWhite, At(0, 0.5f, 70, 0, 84, 84)),
                                      Label("Label", "Not enough coins", 50, kWhite, At(0, 0.5f, 360, 0, 500, 90))}),
                         notice);
  noticeNode["active"] = false;
  // Anchored to the bottom edge: the card spans 50 to 650 from it. The hint, the previews at 40
  // and the buy buttons at -150 follow each other downwards from the ribbon.
  Json card =
      Card(At(0.5f, 0, 0, 350, 1020, 600), kBlue,
           Label("Label", "ROOM UPGRADES", 64, kWhite, Fill(), kMiddleCenter, ShadowOf(Rgba(0, 0, 0, 0.2f), 0, -4)),
           Json::array({Label("Hint", "Preview a look, then buy the next piece", 40, kInkSoft, Center(0, 170, 940, 60)),
                        std::move(cosy), std::move(modern)}));
  Json close = SquareButton("Close Button", At(0, 1, 116, -110, 144, 144), kRose, kRoseDark, "Close", "",
                            {{"$type", "CloseRoomPreviewButton"}});
  // Tied to the window being disabled and not to the close button, so the event does not depend on
  // which way the window is left.
  Json raiseClosed{{"$type", "EventOnDisable"},
                   {"eventToCall",
                    {{"calls", Json::array({{{"operation", "EventisObjectExtension.OnEvent"},
                                             {"stringArgument", "UPGRADE_WINDOW_CLOSED"}}})}}}};
  // One call for each buy button. A further room variant needs its own entry here, or its button
  // would not follow changes of the money.
  Json refreshPrices{
      {"$type", "TalvoEventFromEventis"},
      {"eventId", "PLAYER_MONEY_CHANGED"},
      {"TalvoEvent",
       {{"calls", Json::array({{{"target", Ref(buyCosy)}, {"operation", "RoomUpgradeButton.SetInteractable"}},
                               {{"target", Ref(buyModern)}, {"operation", "RoomUpgradeButton.SetInteractable"}}})}}}};
  card = Landscape(std::move(card), kWideRightColumn, 0, 0, 600, kWideColumnShare);
  // The window type is ItemsUI although the node is called Room Upgrades; in the other windows
  // name and type agree. Code that opens windows by type has to use ItemsUI.
  return Window("Room Upgrades", "ItemsUI",
                Json::array({std::move(card), std::move(close), MoneyPill(), std::move(noticeNode)}),
                Json::array({std::move(raiseClosed), std::move(refreshPrices)}));
}

}  // namespace

// Writes three files: the canvas settings, the interface with all its windows, and the collection
// cell. The counter and the label list are reset first, so a second call in one process produces
// the same ids. The steps depend on each other: the windows must exist before the label list is
// read, and the interface must be complete before the cell's template restarts the ids.
void WriteInterface(Writer& writer) {
  g_id = 0;
  g_levelLabels.clear();
  // Referred to by the UIManager, the win window and the new character's progress. The starting
  // window is given by its window type, here the one MenuWindow sets.
  writer.Write("ui/CanvasConfig.asset.json", {{"$type", "CanvasConfig"},
                                              {"delayShowingWinWindow", 1.5f},
                                              {"delayShowingLoseWindow", 1.5f},
                                              {"delayShowingPlayerProgress", 1},
                                              {"delayShowingNextLevelButton", 2.3f},
                                              {"startingWindow", "Menu"}});
  // The progress fill wears the bedroom palette's gradient until the scene's palette replaces it.
  const Json gradient{{"colorKeys", Json::array({{{"color", Color3(0.55f, 0.75f, 0.98f)}, {"time", 0}},
                                                 {{"color", Color3(0.98f, 0.7f, 0.8f)}, {"time", 1}}})},
                      {"alphaKeys", Json::array({{{"alpha", 1}, {"time", 0}}, {{"alpha", 1}, {"time", 1}}})},
                      {"mode", 0}};
  // A braced list is evaluated from left to right, so this order decides which ids each window
  // gets and the order of the level labels. Swapping two windows renumbers much of the generated
  // file.
  Json windows = Json::array({MenuWindow(), GameWindow(gradient), WinWindow(), LostWindow(), SettingsWindow(),
                              ShopWindow(), RoomUpgradesWindow()});
  // The win window's next-level button, found by name.
  for (Json& window : windows)
    if (window["name"] == "Win")
      for (const Json& child : window["children"])
        if (child["name"] == "Next Level Button")
          window["components"][1]["nextLevelButton"] = Ref(child["id"].get<int>());
  // Index 1 is the window component that Window places right after the transform; the next-level
  // button is filled in through the same index.
  for (Json& window : windows)
    if (window["name"] == "Win") window["components"][1]["config"] = AssetRef("ui/CanvasConfig");
  // Read after the windows are built, since building them fills the list. It holds one entry each
  // for the menu, game, win and lost windows.
  Json labels = Json::array();
  for (int id : g_levelLabels) labels.push_back({{"text", Ref(id)}, {"prefix", "LEVEL"}});
  // The canvas root, with the windows as its direct children. The UIManager sits here, above them
  // all, and gets the settings and the level labels.
  Json root{{"$type", "Template"},
            {"name", "Interface"},
            {"components",
             Json::array({Rect(Fill()),
                          {{"$type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}, {"sortingOrder", 10}},
                          {{"$type", "CanvasScaler"}, {"referenceResolution", V2(1080, 1920)}, {"screenMatchMode", 1}},
                          {{"$type", "UIManager"},
                           {"config", AssetRef("ui/CanvasConfig")},
                           {"levelNumberTextAndPrefix", labels}}})},
            {"children", windows}};
  writer.Write("ui/Interface.template.json", root);
  // Comes last because it restarts the id counter; the interface's JSON is finished by then and
  // keeps its numbers.
  writer.Write("ui/CharactersCollectionItem.template.json", CollectionItemTemplate());
}

}  // namespace duvetta::gen
