/*
 * Holds two fixed tables and a lookup that together lead from a button caption to the name of a
 * desktop-theme icon. The second table turns a caption into an icon name of the windows, and the
 * first turns that name into the theme's own, so "ajout" leads to "Commun\Ajouter" and then to
 * "list-add". Both tables are built on first use and only read afterwards. Every icon named in the
 * caption table has a row in the icon table; a new caption must keep to that, or the lookup
 * returns an empty name for its icon.
 */
#include "U_IconesTheme.h"

// Hands out one shared list by reference, so callers must not keep it beyond the destruction of
// static objects at exit. The keys are unique, but a theme name may serve twice:
// "Commun\Continuer" and "Commun\Suivant" both give "go-next".
const QList<QPair<QString, QString>>& IconesTheme()
{
    // Being local to the function, the list is built at the first call, and the language makes
    // that construction thread-safe. The two sort rows take their keys from the header's
    // constants, so a change there reaches the table too.
    static const QList<QPair<QString, QString>> icones = {
        {"Commun\\Activer", "dialog-ok-apply"},
        {"Commun\\Rafraichir", "view-refresh"},
        {"Commun\\Ajouter", "list-add"},
        {"Commun\\Annuler", "dialog-cancel"},
        {"Commun\\Apercu", "document-preview"},
        {"Commun\\Chercher", "edit-find"},
        {"Commun\\Coller", "edit-paste"},
        {"Commun\\Copier", "edit-copy"},
        {"Commun\\Continuer", "go-next"},
        {"Commun\\Couper", "edit-cut"},
        {"Commun\\Deplier", "expand-all"},
        {"Commun\\Detail", "view-list-details"},
        {"Commun\\Desactiver", "process-stop"},
        {"Compta\\Retirer_Tout", "edit-select-none"},
        {"Commun\\Informations_du_dossier", "document-properties"},
        {"Compta\\Ecriture", "view-financial-list"},
        {"Commun\\Imprimer", "document-print"},
        {"Commun\\Supprimer", "edit-delete"},
        {"Commun\\Exporter", "document-export"},
        {"Commun\\Sortir", "application-exit"},
        {"Commun\\Filtrer", "view-filter"},
        {"Commun\\GED", "folder-documents"},
        {"Commun\\Generer", "run-build"},
        {"Commun\\Importer", "document-import"},
        {"Commun\\Inserer_champ", "insert-text"},
        {"Commun\\Ok_Selectionner", "dialog-ok"},
        {"Commun\\Parametres", "configure"},
        {"Commun\\Replier", "collapse-all"},
        {"Commun\\Modifier", "document-edit"},
        {"Compta\\Note", "view-pim-notes"},
        {"Commun\\Saisie", "edit-entry"},
        {"Compta\\Supprimer_ecriture", "edit-table-delete-row"},
        {"Commun\\Transferer", "document-send"},
        {IconeTriCroissant, "view-sort-ascending"},
        {IconeTriDecroissant, "view-sort-descending"},
        // The help, the information popup and the rich-text bar.
        {"Commun\\Aide", "help-contextual"},
        {"Commun\\Information", "dialog-information"},
        {"EditeurText\\Gras", "format-text-bold"},
        {"EditeurText\\Italique", "format-text-italic"},
        {"EditeurText\\Souligne", "format-text-underline"},
        {"EditeurText\\Gauche", "format-justify-left"},
        {"EditeurText\\Centre", "format-justify-center"},
        {"EditeurText\\Droite", "format-justify-right"},
        {"EditeurText\\Puces", "format-list-unordered"},
        {"EditeurText\\Couleur", "format-text-color"},
        {"EditeurText\\Fond", "format-fill-color"},
        // The preview's pages and zoom.
        {"Commun\\Premier", "go-first"},
        {"Commun\\Precedent", "go-previous"},
        {"Commun\\Suivant", "go-next"},
        {"Commun\\Dernier", "go-last"},
        {"Commun\\Ajuster", "zoom-fit-best"},
        {"Commun\\Zoom", "zoom-in"},
        {"Commun\\Epingler", "window-pin"},
        {"Commun\\Utilisateur", "user-identity"},
    };
    return icones;
}

// Captions are unique here while icons repeat: "ok", "oui", "valider" and "sélection" all lead to
// "Commun\Ok_Selectionner".
const QList<QPair<QString, QString>>& LibellesImages()
{
    // QString decodes these literals as UTF-8, so the source must stay in that encoding or the
    // accented captions become other strings. An accent makes a different caption, which is why
    // "rafraîchir" and "rafraichir" each have a row.
    static const QList<QPair<QString, QString>> libelles = {
        {"activer", "Commun\\Activer"}, {"actualiser", "Commun\\Rafraichir"},
        {"ajout", "Commun\\Ajouter"}, {"ajouter", "Commun\\Ajouter"},
        {"annuler", "Commun\\Annuler"}, {"aperçu", "Commun\\Apercu"},
        {"chercher", "Commun\\Chercher"}, {"coller", "Commun\\Coller"},
        {"copier", "Commun\\Copier"}, {"continuer", "Commun\\Continuer"},
        {"couper", "Commun\\Couper"}, {"déplier", "Commun\\Deplier"},
        {"détail", "Commun\\Detail"}, {"désactiver", "Commun\\Desactiver"},
        {"désélection", "Compta\\Retirer_Tout"}, {"dossier", "Commun\\Informations_du_dossier"},
        {"ecriture", "Compta\\Ecriture"}, {"ecritures", "Compta\\Ecriture"},
        {"edition", "Commun\\Imprimer"}, {"editions", "Commun\\Imprimer"},
        {"effacer", "Commun\\Supprimer"}, {"exporter", "Commun\\Exporter"},
        {"fermer", "Commun\\Sortir"}, {"filtrer", "Commun\\Filtrer"},
        {"ged", "Commun\\GED"}, {"générer", "Commun\\Generer"},
        {"importer", "Commun\\Importer"}, {"impression", "Commun\\Imprimer"},
        {"imprimer", "Commun\\Imprimer"}, {"insérer", "Commun\\Inserer_champ"},
        {"ok", "Commun\\Ok_Selectionner"}, {"oui", "Commun\\Ok_Selectionner"},
        {"paramètres", "Commun\\Parametres"}, {"plier", "Commun\\Replier"},
        {"modifier", "Commun\\Modifier"}, {"non", "Commun\\Annuler"},
        {"notes", "Compta\\Note"}, {"quitter", "Commun\\Sortir"},
        {"rafraîchir", "Commun\\Rafraichir"}, {"rafraichir", "Commun\\Rafraichir"},
        {"rechercher", "Commun\\Chercher"}, {"replier", "Commun\\Replier"},
        {"saisir", "Commun\\Saisie"}, {"saisie", "Commun\\Saisie"},
        {"sélection", "Commun\\Ok_Selectionner"}, {"suppr écr", "Compta\\Supprimer_ecriture"},
        {"supprimer", "Commun\\Supprimer"}, {"transférer", "Commun\\Transferer"},
        {"visu écr", "Commun\\Apercu"}, {"visualiser", "Commun\\Apercu"},
        {"valider", "Commun\\Ok_Selectionner"}, {"visu ecr", "Commun\\Apercu"},
        {"suppr ecr", "Compta\\Supprimer_ecriture"},
    };
    return libelles;
}

// The whole name has to match, folder and backslash included: "commun\annuler" gives
// "dialog-cancel", while "Annuler" alone gives an empty string.
QString NomIconeTheme(const QString& NomIcone)
{
    // The scan stops at the first match, so if a key were entered twice the earlier row would win.
    // The pairs are read in place, without copying the list.
    for (const auto& [nom, theme] : IconesTheme())
        if (nom.compare(NomIcone, Qt::CaseInsensitive) == 0)
            return theme;
    // No key is empty, so an empty name ends here like an unknown one.
    return QString();
}
