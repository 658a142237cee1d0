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

#include <algorithm>
#include <utility>

QChar FiltrerCaractere(QChar Caractere, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase)
{
    if (Filtre) Filtre(Caractere);
    if (CharCase == ecUpperCase) Caractere = Caractere.toUpper();
    if (CharCase == ecLowerCase) Caractere = Caractere.toLower();
    return Caractere;
}

QString FiltrerTexte(const QString& Texte, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase)
{
    QString resultat;
    resultat.reserve(Texte.size());
    for (const QChar caractere : Texte) {
        if (!caractere.isPrint()) continue;
        if (const QChar filtre = FiltrerCaractere(caractere, Filtre, CharCase); !filtre.isNull()) resultat += filtre;
    }
    return resultat;
}

namespace {

// Intercepts the edit's pastes: Ctrl+V (or Shift+Insert) and the paste entry of its menu.
class TDetourCollages : public QObject {
public:
    TDetourCollages(QLineEdit* Edit, std::function<void(const QString&)> Coller)
        : QObject(Edit), FEdit(Edit), FColler(std::move(Coller))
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
        const QString texte = QApplication::clipboard()->text();
        if (!FEdit->isReadOnly() && !texte.isEmpty()) FColler(texte);
    }
    void Menu(const QPoint& Position)
    {
        // The menu is the edit's child and frees itself once closed, as the edit's own: no loop
        // of its own runs under the edit, which may go while the menu is open.
        QMenu* menu = FEdit->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu's paste entry is the one tied to the edit's own paste (by name or by pointer,
        // as Qt's versions make it).
        for (QAction* action : menu->actions())
            if (disconnect(action, SIGNAL(triggered()), FEdit, SLOT(paste()))
                || disconnect(action, &QAction::triggered, FEdit, &QLineEdit::paste))
                connect(action, &QAction::triggered, this, &TDetourCollages::Coller);
        menu->popup(Position);
    }

    QLineEdit* FEdit;
    std::function<void(const QString&)> FColler;
};

} // namespace

void DetournerCollages(QLineEdit* Edit, std::function<void(const QString& Texte)> Coller)
{
    new TDetourCollages(Edit, std::move(Coller));
}

void FiltrerCollages(QLineEdit* Edit, std::function<QString(const QString&)> Filtrer)
{
    DetournerCollages(Edit, [Edit, Filtrer = std::move(Filtrer)](const QString& Texte) {
        // As a refused key, a paste of which nothing is kept leaves the edit as it is.
        if (const QString garde = Filtrer(Texte); !garde.isEmpty()) Edit->insert(garde);
    });
}

void RefiltrerTexte(QLineEdit* Edit, const std::function<QString(const QString&)>& Filtrer)
{
    const QString texte = Edit->text();
    const QString garde = Filtrer(texte);
    if (garde == texte) return;
    const int curseur = static_cast<int>(Filtrer(texte.left(Edit->cursorPosition())).size());
    Edit->setText(garde);
    Edit->setCursorPosition(curseur);
}

void FiltrerSaisies(QLineEdit* Edit, std::function<QString(const QString&)> Filtrer)
{
    FiltrerCollages(Edit, Filtrer);
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit, Filtrer = std::move(Filtrer)] { RefiltrerTexte(Edit, Filtrer); });
}

void TaperTexte(const QString& Texte, const std::function<void(QKeyEvent*)>& Touche)
{
    for (const QChar caractere : Texte) {
        if (!caractere.isPrint()) continue;
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(caractere));
        Touche(&appui);
    }
}

TDBEdit::TDBEdit(QWidget* Parent) : QLineEdit(Parent)
{
    // Whatever road the text took (a drop, an input method's commit, the middle-click paste), the
    // field gets it as its keys would have typed it.
    connect(this, &QLineEdit::textEdited, this, [this] {
        RefiltrerTexte(this, [this](const QString& Texte) { return FiltrerTexte(Texte, SurKeyPress, CharCase); });
        Ecrire(text());
    });
    // Pasted text goes through the edit's own key rules (its filter, its case, the amount rules
    // of the amount edits).
    DetournerCollages(this, [this](const QString& Texte) { Coller(Texte); });
}

void TDBEdit::Coller(const QString& Texte)
{
    // Inserted at once, as its keys would have typed it: key after key, each writing the field,
    // a long text held the window for seconds.
    const QString garde = FiltrerTexte(Texte, SurKeyPress, CharCase);
    if (garde.isEmpty()) return;
    insert(garde);
    Ecrire(text());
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
    // A number begun ("-", ",") is no value yet: the field stays empty until a digit comes.
    const TStorageKind nature = StorageKindOf(champ->DataType());
    const bool nombre = nature == TStorageKind::Integer || nature == TStorageKind::Float || nature == TStorageKind::Currency;
    const bool sansChiffre = std::none_of(Texte.begin(), Texte.end(), [](QChar c) { return c.isDigit(); });
    champ->SetAsString(nombre && sansChiffre ? QString() : Texte);
}
