/*
 * Checks when a multiplier platform answers OnActivate and what its label says. MakePlatform
 * assembles and wires one platform, then the tests walk the UIManager through its states and call
 * OnActivate directly. Leaving RewardCount for another state silences the platforms, and returning
 * to it does not revive them; other state changes leave them live. The label takes a separate
 * path: OnEdit or UpdateWidget writes it, and activation plays no part in it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/Mechanics/FinishMultiplier/Multiplier.h"
#include "game/Mechanics/FinishMultiplier/MultiplierWidget.h"
#include "game/UIManager.h"
#include "tests/game/GameTestKit.h"

namespace game::test {
namespace {

using Custom::Scripts::Mechanics::FinishMultiplier::Multiplier;
using Custom::Scripts::Mechanics::FinishMultiplier::MultiplierWidget;
using engine::Ref;

// Platforms with a label, a clip that plays only when asked and a particle burst that waits to be played.
class MultiplierTest : public GameTest {
protected:
    // Raw pointers to components that live in the scene; the struct owns none of them.
    struct Platform {
        Multiplier* multiplier;
        engine::ClipPlayer* clip;
        engine::ParticleEmitter* vfx;
        engine::Text* label;
    };

    void SetUp() override {
        // The base set-up runs first, since the next line needs the scene.
        GameTest::SetUp();
        ui = &scene->CreateObject("UI").AddComponent<UIManager>();
    }

    Platform MakePlatform(const std::string& name, int32_t value) {
        // The parts stay unborn until Birth at the end, so references and play flags are set
        // before anything comes alive.
        auto& root = scene->CreateUnborn(name);
        auto& label = scene->CreateUnborn(name + "Label", &root.GetNode()).AddComponent<engine::Text>();
        auto& widget = root.AddComponent<MultiplierWidget>();
        FieldOf<Ref<engine::Text>>(widget, "_text") = label;
        auto& clip = root.AddComponent<engine::ClipPlayer>();
        auto bump = std::make_shared<engine::AnimationClip>("Bump");
        bump->SetLength(0.5f);
        clip.SetClip(bump);
        // With this and the burst's _playOnAwake both off, a playing clip or burst can only be the
        // result of OnActivate.
        clip.SetPlayOnEnable(false);
        auto& vfx =
            scene->CreateUnborn(name + "Burst", &root.GetNode()).AddComponent<engine::ParticleEmitter>();
        FieldOf<bool>(vfx, "_playOnAwake") = false;
        auto& multiplier = root.AddComponent<Multiplier>();
        FieldOf<int32_t>(multiplier, "_value") = value;
        FieldOf<Ref<MultiplierWidget>>(multiplier, "_widget") = widget;
        FieldOf<Ref<engine::ClipPlayer>>(multiplier, "_onActivateAnimation") = clip;
        FieldOf<Ref<engine::ParticleEmitter>>(multiplier, "_onActivateVfx") = vfx;
        scene->Birth(root);
        return {&multiplier, &clip, &vfx, &label};
    }

    // Needs both effects at once, so a false result may still hide one that plays. Where silence
    // matters, the clip and the burst are better checked one by one.
    static bool Played(const Platform& p) { return p.clip->IsPlaying() && p.vfx->IsPlaying(); }

    UIManager* ui = nullptr;
};

TEST_F(MultiplierTest, PlatformsPlayUntilTheRewardCountIsLeftThenNeverAgain) {
    Platform a = MakePlatform("A", 2);
    // Born before the states change but not activated until the count is over, so its silence
    // cannot come from earlier use.
    Platform b = MakePlatform("B", 3);
    Frames(1);
    EXPECT_FALSE(Played(a));

    // Nothing keeps a platform from playing before the reward count.
    ui->ChangeState(UIState::ActionPhase);
    a.multiplier->OnActivate();
    EXPECT_TRUE(Played(a));
    // Stopping both effects clears the evidence of the first activation, so the next Played check
    // depends on the calls below.
    a.clip->Stop();
    a.vfx->Stop();

    ui->ChangeState(UIState::RewardCount);
    a.multiplier->OnActivate();
    a.multiplier->OnActivate();
    EXPECT_TRUE(Played(a)) << "a platform may play more than once while the count lasts";

    ui->ChangeState(UIState::Finish);
    b.multiplier->OnActivate();
    EXPECT_FALSE(b.clip->IsPlaying());
    EXPECT_FALSE(b.vfx->IsPlaying());

    // Even a later return to the reward count does not wake them up again.
    ui->ChangeState(UIState::RewardCount);
    b.multiplier->OnActivate();
    EXPECT_FALSE(Played(b));
}

TEST_F(MultiplierTest, LeavingAnyOtherStateKeepsPlatformsLive) {
    Platform a = MakePlatform("A", 2);
    Frames(1);
    // The walk includes Finish, which shows that entering Finish is not what silences a platform;
    // RewardCount is left out on purpose of the check.
    for (UIState s : {UIState::ActionPhase, UIState::Lose, UIState::Start, UIState::Finish})
        ui->ChangeState(s);
    a.multiplier->OnActivate();
    EXPECT_TRUE(Played(a));
}

TEST_F(MultiplierTest, LabelShowsPrefixAndValueWhenEdited) {
    Platform a = MakePlatform("A", 5);
    EXPECT_EQ(a.label->GetText(), "") << "play never writes the label; the editor does";
    a.multiplier->OnEdit();
    EXPECT_EQ(a.label->GetText(), "x5");

    // Calling the widget directly bypasses the platform's own value of 5: the label shows the
    // number passed in, after whatever prefix the field holds now.
    auto& widget = *a.multiplier->Owner().GetComponent<MultiplierWidget>();
    FieldOf<std::string>(widget, "_prefix") = "\u00D7";
    widget.UpdateWidget(12);
    EXPECT_EQ(a.label->GetText(), "\u00D712");
    // The minus sign stays with the number, behind the prefix.
    widget.UpdateWidget(-1);
    EXPECT_EQ(a.label->GetText(), "\u00D7-1");
}

}  // namespace
}  // namespace game::test
