#pragma once
// The client access log-in against the web portal ("Login"): a login and a password checked by
// the portal, three tries. The authentication also runs without showing the window, from /LOGIN=
// and /MDPC=. A successful log-in gives the client's address code on the client platform
// (CodeDossierWebvane), the production codes linked to the client, and the portal session's UUID,
// which joins the data-server address and the parameter line with the login and password.
//
// The request body is written by a JSON writer, so a quote or a backslash typed in the login or
// the password reaches the portal as typed.

#include <QString>

class TFormAccesEntreprise {
public:
    TFormAccesEntreprise();

    static constexpr int NbEssais = 3;

    // ---- controls
    QString EditLogin;  // upper-case characters only
    QString EditMDP;    // at most 20 characters
    int ModalResult = 0;

    // Shows the window modally (through the installed windows) and returns its modal result.
    int ShowModal();
    // On show: both edits emptied, three tries.
    void FormShow();
    // The OK button.
    void BitBtnOkClick() { AuthenticationLogin(); }
    // A key typed in an edit: blanks are swallowed, letters of the login upper-cased; false when
    // the key is refused.
    static bool FiltrerTouche(QChar& Touche, bool Login);

    // One authentication of the edits (of /LOGIN= and /MDPC= when the window was not shown).
    bool AuthenticationLogin();

    QString CodeDossierWebvane() const { return FCodeDossierWebvane; }
    int NbEssaisRestant() const { return FNbEssaisRestant; }

    // The body of the log-in request.
    static QString CorpsAuthentification(const QString& Identifiant, const QString& MotDePasse);

private:
    bool EchecEssai();
    bool LireReponse(const QString& Reponse);

    bool FFormAffiche = false;
    int FNbEssaisRestant = NbEssais;
    QString FCodeDossierWebvane;
};
