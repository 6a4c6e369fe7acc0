#pragma once

namespace Zephon::Logic::SaveSystem {

// One world of a save slot, computed from its level records on request; not persisted.
class WorldSave {
public:
    WorldSave(bool isUnlocked, int progress, int shardsCollected, int progressUltraHard, int novasCollected)
        : _isUnlocked(isUnlocked),
          _progress(progress),
          _progressUltraHard(progressUltraHard),
          _shardsCollected(shardsCollected),
          _novasCollected(novasCollected) {}

    bool IsUnlocked() const { return _isUnlocked; }
    int Progress() const { return _progress; }
    int ProgressUltraHard() const { return _progressUltraHard; }
    int ShardsCollected() const { return _shardsCollected; }
    int NovasCollected() const { return _novasCollected; }

private:
    bool _isUnlocked;
    int _progress;
    int _progressUltraHard;
    int _shardsCollected;
    int _novasCollected;
};

// A whole save slot, computed on request. Progress is a percentage of the five main worlds, so
// the two special worlds can take it past 100.
class GalaxySave {
public:
    GalaxySave(int progress, int shardsCollected, int novasCollected)
        : _progress(progress), _shardsCollected(shardsCollected), _novasCollected(novasCollected) {}

    int Progress() const { return _progress; }
    int ShardsCollected() const { return _shardsCollected; }
    int NovasCollected() const { return _novasCollected; }
    bool IsNew() const { return _progress <= 0 || _shardsCollected < 0; }

private:
    int _progress;
    int _shardsCollected;
    int _novasCollected;
};

}  // namespace Zephon::Logic::SaveSystem
