/*
 * Checks a dialog box put together by hand: which buttons a request shows and where, what its
 * texts turn into, and what a tap does. The fixture wires the box's fields to real sprites,
 * colliders and listeners, and the tests tap them by object path. Each test reuses one box for its
 * requests, so every Go has to replace what the previous request left behind, including button
 * positions and callbacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/box_collider.h"
#include "engine/ui/testing.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/ui_text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

namespace uit = engine::ui::testing;

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Only the confirm caption's key has a text. Any other id comes back unchanged, which is how a
    // missing text looks to the box.
    UIText::SetSource([](const std::string& id) { return id == "common_button_ok" ? std::string("OK") : id; });
    engine::Object* o = engine::Object::Create("Box", rootObject);
    o->SetLayer(5);
    o->AddComponent<engine::ui::Panel>()->SetDepth(100);
    box = o->AddComponent<DialogBox>();
    // The mask spans the full 1136 x 640 area, buttons included. Its depth of 0 against their 5
    // lets a tap on a button reach that button and not the mask.
    box->MaskListener = Button("MaskArea", o, {0, 0, 0}, 1136, 640, 0);
    box->Mask = box->MaskListener->object().GetComponent<engine::ui::Sprite>();
    box->CloseBtn = Button("Close", o, {250, 150, 0}, 50, 50, 5);
    box->ConfirmBtn = Button("Confirm", o, {0, -100, 0}, 150, 60, 5);
    // Confirm and Cancel start on the same spot, so they can be told apart by a tap only after Go
    // has spread them.
    box->CancelBtn = Button("Cancel", o, {0, -100, 0}, 150, 60, 5);
    box->Message = Text("Message", o);
    box->ConfirmBtnTxt = Text("ConfirmTxt", &box->ConfirmBtn->object());
    box->CancelBtnTxt = Text("CancelTxt", &box->CancelBtn->object());
    // The box starts hidden, so a box that shows was shown by Go.
    o->SetActive(false);
  }
  // Makes a tappable widget: the collider gets the sprite's size, so the area that takes taps is
  // the area drawn. The returned listener is what the box keeps.
  engine::ui::EventListener* Button(const std::string& name, engine::Object* parent, engine::Vec3 at, int w, int h, int depth) {
    engine::Object* b = engine::Object::Create(name, parent);
    b->SetLayer(5);
    b->transform().SetLocalPosition(at);
    auto* s = b->AddComponent<engine::ui::Sprite>();
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    b->AddComponent<engine::ui::BoxCollider>()->size = {static_cast<float>(w), static_cast<float>(h), 0};
    return b->AddComponent<engine::ui::EventListener>();
  }
  engine::ui::Label* Text(const std::string& name, engine::Object* parent) {
    engine::Object* t = engine::Object::Create(name, parent);
    t->SetLayer(5);
    return t->AddComponent<engine::ui::Label>();
  }
  float X(engine::ui::EventListener* l) { return l->transform().localPosition().x; }
  bool Shown(engine::ui::EventListener* l) { return l->object().activeSelf(); }

  DialogBox* box = nullptr;
};

TEST_F(DialogTest, ButtonLayoutFollowsTheRequest) {
  // A callback brings its button along even when the matching flag is false, as rows two and four
  // show. Two visible buttons sit at 200 and -200; a single one is centred at 0.
  struct Case {
    const char* what;
    bool hasConfirm, setConfirm, hasCancel, setCancel;
    bool confirmShown, cancelShown;
    float confirmX, cancelX;
  } cases[] = {
      {"default", true, false, false, false, true, false, 0, 0},
      {"onCancel only", true, false, false, true, true, true, 200, -200},
      {"no confirm", false, false, true, false, false, true, 0, 0},
      {"onConfirm forces confirm", false, true, false, false, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    DialogParam p;
    p.msg = "hi";
    p.hasConfirmBtn = c.hasConfirm;
    p.hasCancelBtn = c.hasCancel;
    if (c.setConfirm) p.onConfirm = [] {};
    if (c.setCancel) p.onCancel = [] {};
    // The same box goes through all rows, so the third also proves that the 200 and -200 of the
    // second are reset.
    box->Go(p);
    EXPECT_EQ(Shown(box->ConfirmBtn.get()), c.confirmShown) << c.what;
    EXPECT_EQ(Shown(box->CancelBtn.get()), c.cancelShown) << c.what;
    EXPECT_EQ(X(box->ConfirmBtn.get()), c.confirmX) << c.what;
    EXPECT_EQ(X(box->CancelBtn.get()), c.cancelX) << c.what;
  }
  // The last row hides Cancel, yet its sprite and caption can still be read here.
  EXPECT_EQ(box->ConfirmBtn->object().GetComponent<engine::ui::Sprite>()->spriteName(), "common_button_speedUp");
  EXPECT_EQ(box->CancelBtn->object().GetComponent<engine::ui::Sprite>()->spriteName(), "common_button_speedUp2");
  EXPECT_EQ(box->ConfirmBtnTxt->text(), "[ffffffff]OK[-]");
  EXPECT_EQ(box->CancelBtnTxt->text(), "[ffffffff]No[-]");  // no text for the default key
}

TEST_F(DialogTest, MessageTextAndCaptionKeys) {
  DialogParam p;
  // The message holds a backslash and an n as two characters, and the box turns them into a real
  // line break.
  p.msg = "one\\ntwo";
  // A key named by the request is shown as it stands when it has no text, unlike the default
  // cancel key, which falls back to "No".
  p.replaceConfirmTxtKey = "no_such_key";
  box->Go(p);
  EXPECT_EQ(box->Message->text(), "[ffffffff]one\ntwo[-]");
  EXPECT_EQ(box->ConfirmBtnTxt->text(), "[ffffffff]no_such_key[-]");
  // An empty message stays empty, without a pair of colour tags around nothing.
  p.msg.clear();
  box->Go(p);
  EXPECT_EQ(box->Message->text(), "");
}

TEST_F(DialogTest, ClicksRunTheirCallbackThenHide) {
  std::vector<std::string> ran;
  DialogParam p;
  p.msg = "m";
  p.onClose = [&ran] { ran.push_back("close"); };
  p.onCancel = [&ran] { ran.push_back("cancel"); };
  box->Go(p);
  ASSERT_TRUE(uit::TapWidget("UI Root/Box/Cancel"));
  EXPECT_FALSE(box->isShowing());
  // The first tap hid the box, so the request is made again before the mask is tapped. Each tap
  // runs just its own callback: Cancel doesn't also run onClose.
  box->Go(p);
  ASSERT_TRUE(uit::TapWidget("UI Root/Box/MaskArea"));
  EXPECT_FALSE(box->isShowing());
  EXPECT_THAT(ran, ::testing::ElementsAre("cancel", "close"));

  // A forced answer: the close button shows but does nothing.
  p.canCloseWhenClickBlankArea = false;
  box->Go(p);
  ASSERT_TRUE(uit::TapWidget("UI Root/Box/Close"));
  EXPECT_TRUE(box->isShowing());
}

TEST_F(DialogTest, ACallbackThatShowsANewBoxKeepsIt) {
  DialogParam second;
  second.msg = "second";
  DialogParam first;
  first.msg = "first";
  // The callback calls Go from inside the click, so the hiding that follows a callback must not
  // close the box just reopened. The lambda holds its own copy of the second request.
  first.onConfirm = [this, second] { box->Go(second); };
  box->Go(first);
  ASSERT_TRUE(uit::TapWidget("UI Root/Box/Confirm"));
  EXPECT_TRUE(box->isShowing());
  EXPECT_EQ(box->Message->text(), "[ffffffff]second[-]");
  // The first request's actions are gone.
  ASSERT_TRUE(uit::TapWidget("UI Root/Box/Confirm"));
  // The second request has no onConfirm. Had the first one's callback survived, this tap would
  // have opened the box again.
  EXPECT_FALSE(box->isShowing());
}

}  // namespace
}  // namespace uitest
