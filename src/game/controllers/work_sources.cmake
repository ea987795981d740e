target_sources(lido_game PRIVATE
)
