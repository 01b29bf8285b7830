/*
 * Draws a banner saying the bass is not reaching the app, with buttons to fix the input, open the
 * audio settings or dismiss it. mostrar stores the reported state and picks the main button's
 * text; the same state then decides what a click does: unmute, switch to the single candidate, or
 * offer a menu of them. Both switching routes end in trocarPara, which hides the banner on success
 * or keeps it up showing the error. Device calls go through a port looked up at each click.
 */
#include "AvisoEntrada.h"
#include "VisualStompara.h"
#include "engine/AnaliseEntrada.h"
#include "engine/CorvanaProcessor.h"
#include "engine/LigaMidiDoApp.h"

namespace
{
    /** The standalone holder's devices as the processor's watcher reaches them;
        null in the plug-in or while the holder is missing. */
    PortaDispositivos* portaComHolder (CorvanaProcessor& processador)
    {
        // The port is asked existe() first because its other calls need the holder; callers use
        // the pointer at once and don't keep it.
        if (auto* liga = dynamic_cast<LigaMidiDoApp*> (processador.ligaMidiDoApp.get()))
            if (auto* porta = liga->porta(); porta != nullptr && porta->existe())
                return porta;

        return nullptr;
    }

    // ARGB: the leading d9 is an alpha of 217/255, about 85% opaque.
    constexpr juce::uint32 corSegundaLinha = 0xd9e9e4da;
}

AvisoEntrada::AvisoEntrada (CorvanaProcessor& p)
    : botaoAjustes (juce::String::fromUTF8 ("Ajustes de áudio…")),
      botaoAgoraNao (juce::String::fromUTF8 ("Agora não")),
      processador (p)
{
    addAndMakeVisible (botaoPrincipal);
    addAndMakeVisible (botaoAjustes);
    addAndMakeVisible (botaoAgoraNao);

    botaoPrincipal.onClick = [this] { aoClicarPrincipal(); };
    botaoAjustes.onClick = [this] { aoClicarAjustes(); };
    botaoAgoraNao.onClick = [this] { dispensar(); };

    setVisible (false);
}

AvisoEntrada::~AvisoEntrada() = default;

// A repeated report while visible changes nothing, so no layout or repaint is spent on it. This
// method doesn't look at dispensado: calling it after a dismissal shows the banner again.
void AvisoEntrada::mostrar (const juce::String& nome, const juce::StringArray& lista, bool mudo, const juce::String& erro)
{
    if (isVisible() && nome == nomeEntrada && lista == candidatas && mudo == modoMudo && erro == erroTroca)
        return;

    nomeEntrada = nome;
    candidatas = lista;
    modoMudo = mudo;
    erroTroca = erro;

    if (modoMudo)
        botaoPrincipal.setButtonText ("Tirar o mudo");
    else if (candidatas.size() == 1)
        botaoPrincipal.setButtonText ("Usar " + candidatas[0]);
    else
        botaoPrincipal.setButtonText (juce::String::fromUTF8 ("Usar a interface ▾"));

    setVisible (true);
    toFront (false);
    resized();   // the main button's width follows its text
    repaint();
}

void AvisoEntrada::aoClicarPrincipal()
{
    if (modoMudo)
    {
        if (auto* porta = portaComHolder (processador))
            porta->definirEntradaMuda (false);

        setVisible (false);
        return;
    }

    if (candidatas.size() == 1)
    {
        trocarPara (candidatas[0]);
        return;
    }

    juce::PopupMenu menu;
    // Item ids start at 1 because a JUCE menu answers 0 when closed without a choice.
    for (int i = 0; i < candidatas.size(); ++i)
        menu.addItem (i + 1, candidatas[i], true, false);

    VisualStompara::mostrarMenu (menu, juce::PopupMenu::Options().withTargetComponent (&botaoPrincipal), respostaMenuInterfaces());
}

std::function<void (int)> AvisoEntrada::respostaMenuInterfaces()
{
    // The menu may answer after the editor (and the banner) went, and after a
    // later report changed the candidates: keep the list the menu showed.
    return [seguro = juce::Component::SafePointer<AvisoEntrada> (this), lista = candidatas] (int resultado)
    {
        if (seguro != nullptr)
            seguro->aoEscolherInterface (resultado, lista);
    };
}

void AvisoEntrada::aoEscolherInterface (int resultado, const juce::StringArray& lista)
{
    // Rejects 0 (menu closed) and ids beyond the list. With three names, an answer of 2 picks
    // lista[1].
    if (resultado <= 0 || resultado > lista.size())
        return;

    trocarPara (lista[resultado - 1]);
}

void AvisoEntrada::trocarPara (const juce::String& nome)
{
    const auto erro = trocarDispositivoEntrada (processador, nome);

    if (erro.isEmpty())
    {
        setVisible (false);
        return;
    }

    // The input stays muted; the player reads why and can try again.
    erroTroca = erro;
    // A repaint is enough: only the second line depends on erroTroca, not the button text or
    // layout.
    repaint();
}

void AvisoEntrada::aoClicarAjustes()
{
    if (auto* porta = portaComHolder (processador))
        porta->mostrarAjustesAudio();
}

void AvisoEntrada::dispensar()
{
    dispensado = true;
    setVisible (false);
}

juce::String AvisoEntrada::textoTitulo()
{
    return juce::String::fromUTF8 ("O baixo não está entrando no app");
}

juce::String AvisoEntrada::textoSegundaLinha() const
{
    // A real input that opened since (muted or not) makes an old failure moot.
    if (! modoMudo && erroTroca.isNotEmpty())
        return erroTroca;

    if (modoMudo)
        return juce::String::fromUTF8 ("A entrada é \"") + nomeEntrada
             + juce::String::fromUTF8 ("\", mas o app está com ela muda (proteção contra microfonia).");

    return juce::String::fromUTF8 ("A entrada é \"") + (nomeEntrada.isNotEmpty() ? nomeEntrada : juce::String ("nenhuma"))
         + juce::String::fromUTF8 ("\" e o app a deixa muda para não microfonar.");
}

void AvisoEntrada::resized()
{
    // Places the buttons from right to left, r being the width still free inside 8 px margins. At
    // 600 px wide, r starts at 584, "Agora não" spans 500 to 592 and the settings button 362 to
    // 494. In a narrow banner the jmin calls shrink the leftmost buttons to zero first, never to a
    // negative width.
    const auto H = getHeight();
    const auto y = 7, h = juce::jmax (0, H - 14);
    auto r = juce::jmax (0, getWidth() - 16);

    auto w = juce::jmin (r, 92);
    r -= w;
    botaoAgoraNao.setBounds (8 + r, y, w, h);
    r -= juce::jmin (r, 6);

    w = juce::jmin (r, 132);
    r -= w;
    botaoAjustes.setBounds (8 + r, y, w, h);
    r -= juce::jmin (r, 6);

    // A measured text width of 100 gives 160; 50 gives 110, raised to 130; 200 gives 260, cut to
    // 220.
    const auto desejada = juce::jlimit (130, 220, getLookAndFeel().getTextButtonWidthToFitText (botaoPrincipal, h) + 60);
    w = juce::jmin (r, desejada);
    botaoPrincipal.setBounds (8 + r - w, y, w, h);
}

void AvisoEntrada::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.setColour (juce::Colour (VisualStompara::Cores::faixa));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 6.0f);

    g.setColour (juce::Colour (VisualStompara::Cores::ambar));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, H - 1.0f), 6.0f, 1.5f);

    // The text stops 10 px before the main button, whatever its width.
    const auto c = (float) botaoPrincipal.getX() - 10.0f;
    // When the main button leaves no room, the width becomes 0 instead of negative.
    const auto x = juce::jmin (c, 14.0f), largura = juce::jmax (0.0f, c - 14.0f);

    g.setFont (juce::Font (13.0f, juce::Font::bold));
    // The title sits on the bottom of the upper 55% and the second line starts there: at a height
    // of 40, they meet at 22.
    g.drawText (textoTitulo(), juce::Rectangle<float> (x, 0.0f, largura, H - 0.45f * H).toNearestInt(),
                juce::Justification::bottomLeft, true);

    g.setColour (juce::Colour (corSegundaLinha));
    g.setFont (juce::Font (11.5f));
    g.drawFittedText (textoSegundaLinha(), juce::Rectangle<float> (x, 0.55f * H, largura, H - 0.55f * H).toNearestInt(),
                      juce::Justification::topLeft, 1);
}
