// dwzplayer: plays a game data file.
int main(int argc, char** argv) {
    return 0;
}
