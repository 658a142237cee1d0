#include "U_DBControles.h"

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_ZUBBdd.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <memory>

QChar FiltrerCaractere(QChar Caractere, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase)
{
    if (Filtre) Filtre(Caractere);
    if (CharCase == ecUpperCase) Caractere = Caractere.toUpper();
    if (CharCase == ecLowerCase) Caractere = Caractere.toLower();
    return Caractere;
}

QString FiltrerTexte(const QString& Texte, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase)
{
    if (!Filtre && CharCase == ecNormal) return Texte;
    QString resultat;
    for (const QChar caractere : Texte) {
        if (!caractere.isPrint()) continue;
        if (const QChar filtre = FiltrerCaractere(caractere, Filtre, CharCase); !filtre.isNull()) resultat += filtre;
    }
    return resultat;
}

namespace {

// Intercepts the edit's pastes: Ctrl+V (or Shift+Insert) and the paste entry of its menu.
class TFiltreCollages : public QObject {
public:
    TFiltreCollages(QLineEdit* Edit, std::function<QString(const QString&)> Filtrer)
        : QObject(Edit), FEdit(Edit), FFiltrer(std::move(Filtrer))
    {
        Edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Objet != FEdit) return false;
        if (Evenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Evenement)->matches(QKeySequence::Paste)) {
            Coller();
            return true;
        }
        if (Evenement->type() == QEvent::ContextMenu && FEdit->contextMenuPolicy() == Qt::DefaultContextMenu) {
            Menu(static_cast<QContextMenuEvent*>(Evenement)->globalPos());
            return true;
        }
        return false;
    }

private:
    void Coller()
    {
        // As a refused key, a paste of which nothing is kept leaves the edit as it is.
        const QString texte = FFiltrer(QApplication::clipboard()->text());
        if (!FEdit->isReadOnly() && !texte.isEmpty()) FEdit->insert(texte);
    }
    void Menu(const QPoint& Position)
    {
        const std::unique_ptr<QMenu> menu(FEdit->createStandardContextMenu());
        // The menu's paste entry is the one tied to the edit's own paste (by name or by pointer,
        // as Qt's versions make it).
        for (QAction* action : menu->actions())
            if (disconnect(action, SIGNAL(triggered()), FEdit, SLOT(paste()))
                || disconnect(action, &QAction::triggered, FEdit, &QLineEdit::paste))
                connect(action, &QAction::triggered, this, &TFiltreCollages::Coller);
        menu->exec(Position);
    }

    QLineEdit* FEdit;
    std::function<QString(const QString&)> FFiltrer;
};

} // namespace

void FiltrerCollages(QLineEdit* Edit, std::function<QString(const QString&)> Filtrer)
{
    new TFiltreCollages(Edit, std::move(Filtrer));
}

TDBEdit::TDBEdit(QWidget* Parent) : QLineEdit(Parent)
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::Ecrire);
    FiltrerCollages(this, [this](const QString& Texte) { return FiltrerTexte(Texte, SurKeyPress, CharCase); });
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
