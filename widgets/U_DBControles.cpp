#include "U_DBControles.h"

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_ZUBBdd.h>

#include <QKeyEvent>

QChar FiltrerCaractere(QChar Caractere, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase)
{
    if (Filtre) Filtre(Caractere);
    if (CharCase == ecUpperCase) Caractere = Caractere.toUpper();
    if (CharCase == ecLowerCase) Caractere = Caractere.toLower();
    return Caractere;
}

TDBEdit::TDBEdit(QWidget* Parent) : QLineEdit(Parent)
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::Ecrire);
}

TField* TDBEdit::Field() const
{
    TMemDataSet* donnees = DataSource ? DataSource->DataSet() : nullptr;
    return donnees && donnees->Active() ? donnees->FindField(DataField) : nullptr;
}

void TDBEdit::Rafraichir()
{
    FLecture = true;
    const TField* champ = Field();
    setText(champ ? champ->Text() : QString());
    FLecture = false;
}

bool TDBEdit::Saisir(const QString& Texte)
{
    if (!Field()) return false;
    setText(Texte);
    Ecrire(Texte);
    return true;
}

void TDBEdit::keyPressEvent(QKeyEvent* Evenement)
{
    const QString texte = Evenement->text();
    if (texte.size() != 1 || !texte[0].isPrint()) {
        QLineEdit::keyPressEvent(Evenement);
        return;
    }
    const QChar caractere = FiltrerCaractere(texte[0], SurKeyPress, CharCase);
    if (caractere.isNull()) return;
    insert(caractere);
    Ecrire(this->text());
}

void TDBEdit::Ecrire(const QString& Texte)
{
    TField* champ = Field();
    if (FLecture || !champ) return;
    ZUBBdd::EditerEnreg(*DataSource->DataSet());
    champ->SetAsString(Texte);
}
