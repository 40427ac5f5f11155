// The floor of the cold-start benchmark: SDL started, the launcher's window
// ("Main", 1280 x 720) and renderer made, one frame presented; then it waits
// to be stopped.
#include <SDL2/SDL.h>

int main() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return 2;
    SDL_Window* window = SDL_CreateWindow("Main", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer)
        return 2;
    SDL_SetRenderDrawColor(renderer, 16, 24, 32, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    for (;;) SDL_Delay(1000);
}
