/*
 * Checks that a label translates itself and goes on following the last known key it was given,
 * even after plain text has been set over it. The language is a local variable read by the text
 * source, so a change shows only once the variable is set and the message is then broadcast.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/label.h"
#include "src/core/messenger.h"
#include "src/ui/lists/ui_auto_change_language.h"
#include "src/ui/ui_text.h"

namespace {

TEST(AutoLanguageLabel, FollowsTheLastKnownKeyAcrossLanguageChanges) {
  engine::testing::World world;
  std::string language = "en";
  UIText::SetSource([&language](const std::string& id) {
    if (id == "title_shop") return language == "en" ? std::string("Shop") : std::string("Boutique");
    if (id == "title_mail") return language == "en" ? std::string("Mail") : std::string("Courrier");
    return id;
  });
  engine::Object* o = engine::Object::Create("Title");
  auto* label = o->AddComponent<engine::ui::Label>();
  label->SetText("title_shop");
  o->AddComponent<UIAutoChangeLanguage>();
  world.StepFrames(1);
  EXPECT_EQ(label->printedText(), "Shop");
  language = "fr";
  Messenger::Broadcast(UIAutoChangeLanguage::kChangeLanguage);
  EXPECT_EQ(label->printedText(), "Boutique");

  label->SetText("title_mail");
  EXPECT_EQ(label->printedText(), "Courrier");
  label->SetText("42");  // not a key: shown as it is, the key stays
  EXPECT_EQ(label->printedText(), "42");
  language = "en";
  Messenger::Broadcast(UIAutoChangeLanguage::kChangeLanguage);
  // "Mail", not "Shop" or "42": the second key replaced the first and outlived the plain text.
  EXPECT_EQ(label->printedText(), "Mail");

  engine::DestroyImmediate(o);
  Messenger::Broadcast(UIAutoChangeLanguage::kChangeLanguage);  // a gone label ignores it
}

}  // namespace
