#ifndef TESTS_SOAK_SOAK_CHECKS_H
#define TESTS_SOAK_SOAK_CHECKS_H

#include <string>
#include <vector>

#include "common/grid.h"
#include "world/block.h"
#include "world/field.h"

// The rules whose firing the soak counts, from outside the game: by comparing
// the world before and after each tick and by the samples it starts.
enum SoakRule {
    RuleFall,     // the settling pass starts a fall
    RuleRoll,     // ... rolls a Boulder
    RuleSlide,    // ... slides a Stone
    RuleHarden,   // LooseSnow becomes Snow
    RuleLandBoulder,
    RuleLandStone,
    RuleLandIce,
    RuleLandSnow,
    RulePush,
    RuleShovel,
    RuleDrop,
    RuleJump,
    RuleKnockDown,
    RuleStun,
    RuleQuake,
    RuleClimbWin,
    RuleFallLoss,
    SOAK_RULES,
};
extern const char* const SOAK_RULE_NAMES[SOAK_RULES];

// Checks the world after every tick against the invariants of the game and
// counts the rules that fired. Installs itself as the sample listener while
// it exists; the samples must all have loaded.
class SoakChecker {
public:
    SoakChecker();
    virtual ~SoakChecker();
    SoakChecker(const SoakChecker&) = delete;
    SoakChecker& operator=(const SoakChecker&) = delete;

    // After begin_round: a new level has overwritten every cell, so the
    // blocks still moving hold cells that no longer say Reserved.
    void round_started();
    // After one tick: empty when every invariant holds, else what broke.
    std::string after_tick();

    long count(SoakRule rule) const { return counts[rule]; }

private:
    struct PlayerView {
        float x, y, vx, vy;
        int col, row, state, spin, wins;
        bool carrying;
    };
    struct View {
        CellType types[FIELD_CELLS];
        int items[FIELD_CELLS];
        std::vector<Block> blocks;
        std::vector<bool> tainted;   // the block's held cell may have been overwritten
        PlayerView players[2];
        int camera;
    };

    void take(View& view) const;
    std::string match_blocks(View& now);
    std::string check_players(const View& now);
    std::string check_reserved(View& now);

    View before;
    bool knocked[2] = {};   // knocked down in the last tick checked
    long counts[SOAK_RULES] = {};
};

#endif
