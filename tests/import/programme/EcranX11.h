#pragma once
// The X display the tests run under (scripts/screenshots runs them under Xvfb), seen from outside
// the program under test: whether a window of a title is shown, and a picture of the whole screen.

#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

class TEcranX11 {
public:
    TEcranX11() : FConnexion(xcb_connect(nullptr, nullptr)) {}
    ~TEcranX11() { xcb_disconnect(FConnexion); }
    TEcranX11(const TEcranX11&) = delete;
    TEcranX11& operator=(const TEcranX11&) = delete;

    bool Ouvert() const { return xcb_connection_has_error(FConnexion) == 0; }

    // A top-level window of that title is mapped.
    bool FenetreAffichee(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return false;
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i)
            if (Affichee(fenetres[i]) && TitreDe(fenetres[i]) == Titre) return true;
        return false;
    }

    // The place of the shown top-level window of that title among the others, from the bottom (0)
    // up; -1 when none is shown.
    int Rang(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return -1;
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        int rang = -1;
        for (int i = 0, affichees = 0; i < xcb_query_tree_children_length(arbre.get()); ++i) {
            if (!Affichee(fenetres[i])) continue;
            if (TitreDe(fenetres[i]) == Titre) rang = affichees;
            ++affichees;
        }
        return rang;
    }

    // Brings the shown top-level window of that title above the others, as a window manager does
    // on a click on its title bar: the program is told nothing.
    void Lever(const QString& Titre) const
    {
        const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Racine()->root), nullptr));
        if (!arbre) return;
        const xcb_window_t* fenetres = xcb_query_tree_children(arbre.get());
        const uint32_t dessus = XCB_STACK_MODE_ABOVE;
        for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i)
            if (Affichee(fenetres[i]) && TitreDe(fenetres[i]) == Titre)
                xcb_configure_window(FConnexion, fenetres[i], XCB_CONFIG_WINDOW_STACK_MODE, &dessus);
        xcb_flush(FConnexion);
    }

    // The whole screen (24-bit colour, as Xvfb's screen of the tests is).
    QImage Image() const
    {
        const xcb_screen_t* ecran = Racine();
        const Reponse<xcb_get_image_reply_t> image(xcb_get_image_reply(
            FConnexion,
            xcb_get_image(FConnexion, XCB_IMAGE_FORMAT_Z_PIXMAP, ecran->root, 0, 0, ecran->width_in_pixels,
                          ecran->height_in_pixels, ~0u),
            nullptr));
        if (!image) return {};
        return QImage(xcb_get_image_data(image.get()), ecran->width_in_pixels, ecran->height_in_pixels,
                      ecran->width_in_pixels * 4, QImage::Format_RGB32)
            .copy();
    }

private:
    template <class T>
    struct Liberer {
        void operator()(T* Reponse) const { std::free(Reponse); }
    };
    template <class T>
    using Reponse = std::unique_ptr<T, Liberer<T>>;

    const xcb_screen_t* Racine() const { return xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data; }

    bool Affichee(xcb_window_t Fenetre) const
    {
        const Reponse<xcb_get_window_attributes_reply_t> attributs(
            xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, Fenetre), nullptr));
        return attributs && attributs->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString TitreDe(xcb_window_t Fenetre) const
    {
        const Reponse<xcb_get_property_reply_t> titre(xcb_get_property_reply(
            FConnexion, xcb_get_property(FConnexion, 0, Fenetre, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
        if (!titre) return QString();
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(titre.get())),
                                 xcb_get_property_value_length(titre.get()));
    }

    xcb_connection_t* FConnexion;
};
