target_sources(brindle PRIVATE
)
