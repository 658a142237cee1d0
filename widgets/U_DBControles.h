#pragma once
// An edit bound to a field of a data source's dataset: it shows the field's
// text when asked (Rafraichir) and writes what the user types back to the
// field, putting the dataset in edit mode. Pasted, dropped or composed text is
// taken as typed.

#include <QLineEdit>

#include <functional>

class QKeyEvent;
class TDataSource;
class TField;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* Parent = nullptr);

    TDataSource* DataSource = nullptr;
    QString DataField;
    TEditCharCase CharCase = ecNormal;
    // Filters a typed character; it may change it or clear it (no character).
    std::function<void(QChar& Key)> SurKeyPress;

    // The bound field; null without an open dataset or such a field.
    TField* Field() const;
    // Shows the field's text.
    void Rafraichir();
    // Shows Texte and writes it to the field, the dataset put in edit mode, as typing it would;
    // false (nothing shown) without a field to write to.
    bool Saisir(const QString& Texte);

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    // Pasted text: inserted as typing it would give it (the filter, the case, no control
    // character).
    virtual void Coller(const QString& Texte);

private:
    void Ecrire(const QString& Texte);
    bool FLecture = false;
};

// The character a typed key gives once filtered by Filtre and the case rule;
// a null character when it is cleared.
QChar FiltrerCaractere(QChar Caractere, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase);

// Text given at once, each printable character filtered as a typed key, the others left out.
QString FiltrerTexte(const QString& Texte, const std::function<void(QChar&)>& Filtre, TEditCharCase CharCase);

// Text pasted into Edit (from the keyboard or the edit's menu) is given to Coller instead of
// being inserted; nothing happens for an empty clipboard or a read-only edit.
void DetournerCollages(QLineEdit* Edit, std::function<void(const QString& Texte)> Coller);
// Texte's printable characters, each given to Touche as the key press that types it (the others
// left out): a paste typed by an edit with key rules of its own.
void TaperTexte(const QString& Texte, const std::function<void(QKeyEvent*)>& Touche);
// Text pasted into Edit is inserted as Filtrer answers it, so that it holds nothing typing could
// not give.
void FiltrerCollages(QLineEdit* Edit, std::function<QString(const QString&)> Filtrer);
// Edit's text rewritten as Filtrer answers it whenever the user changed it by a road other than a
// key the edit filters itself (a drop, an input method's commit, the middle-click paste, an
// undo), the cursor kept after the same characters; nothing happens when the text passes.
void RefiltrerTexte(QLineEdit* Edit, const std::function<QString(const QString&)>& Filtrer);
// One filter on every road into Edit: its pastes as FiltrerCollages, and every other change the
// user makes rewritten by RefiltrerTexte. Filtrer answers a text as typing it would give it.
void FiltrerSaisies(QLineEdit* Edit, std::function<QString(const QString&)> Filtrer);
