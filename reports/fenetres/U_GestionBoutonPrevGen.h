#pragma once
// Up to five buttons a caller adds to the preview: each one with an action is shown, runs it when
// clicked, and shows its hint when the hint is not blank.

#include <QString>

#include <array>
#include <functional>

class TFormPrevisuGen;

class TGestionBoutonPrevGen {
public:
    virtual ~TGestionBoutonPrevGen() = default;
    std::array<std::function<void()>, 5> SurClickBouton;
    std::array<QString, 5> HintBouton;
    virtual void AffilierPrev(TFormPrevisuGen& FormPrevisu) const;
};
