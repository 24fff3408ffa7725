#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// A plain overlay shown while an on-demand reward video is being fetched.
class AdBreakPopHandler : public engine::Behaviour {
public:
    static inline engine::Ref<AdBreakPopHandler> Instance;
    bool IsOpened = false;

    void Awake() override;
    void Open();
    void Close();
};
